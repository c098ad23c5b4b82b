/*
 * Loads the sky and sea programs, pictures, meshes and parameter records, and draws both with
 * uniform blocks filled from the two models. initiate must succeed first, since it creates the
 * uniform buffers that update fills and the draws bind. A frame then calls update before the
 * draws, with the same view for all, because the eye goes into the atmosphere block as well as
 * into the matrices. The sky neither tests nor writes depth, so it has to be drawn before the sea
 * or it would cover it.
 */
#include "SkySeaScene.h"

#include "core/Log.h"
#include "formats/EnvelopeRecord.h"
#include "io/DDSLoader.h"
#include "io/ImageLoader.h"
#include "io/JPEGLoader.h"
#include "io/PNGLoader.h"
#include "io/RAWMeshLoader.h"
#include "io/ShaderLoader.h"
#include "math/Envelope.h"
#include "showformats/CompositeRecord.h"
#include "startup/Preloader.h"

#include <fstream>

namespace {

// The block size comes from the linked program, so the buffer follows the layout the shader really
// has. Size and count are set before create and allocate, and the storage is allocated while the
// buffer is bound.
RefPtr<UniformBuffer> blockRing(const Program& program, const char* block)
{
    RefPtr<UniformBuffer> ring = new UniformBuffer();
    ring->setBlockSize(program.getUniformBlock(block).dataSize);
    ring->setBlockCount(3);
    ring->create();
    ring->bind();
    ring->allocate(BufferObject::USAGE_STREAM_DRAW);
    ring->unbind();
    return ring;
}

void bindBlock(const Program& program, const char* block, UniformBuffer& ring)
{
    // The index is looked up in the program given, as the same block can have different indices in
    // the sky and the sea.
    ring.bindBlock(GLuint(program.getUniformBlock(block).index));
}

void drawMesh(Device& device, const Mesh& mesh)
{
    device.setVertexBuffer(mesh.getVertexBuffer());
    device.setIndexBuffer(mesh.getIndexBuffer());
    for (int i = 0; i < mesh.getIndexBinCount(); ++i) {
        const IndexBin& bin = mesh.getIndexBin(i);
        // The bin's vertex range has to cover every vertex its indices name; GL leaves the result
        // undefined otherwise.
        device.drawRangeElements(bin.primitiveType, uint32_t(bin.minVertex), uint32_t(bin.maxVertex), bin.indexCount,
                                 bin.firstIndex);
    }
}

} // namespace

Mat4 skySeaProjection(const SkySeaScene::View& view, float aspect)
{
    return Mat4::perspective(view.fovDegrees, aspect, 1.0f, 1024.0f);
}

Mat4 skySeaViewMatrix(const SkySeaScene::View& view)
{
    // This lookAt takes the target first and the eye last.
    return Mat4::lookAt(view.target, Vec3(0.0f, 1.0f, 0.0f), view.eye);
}

bool SkySeaScene::initiate(const std::string& data, const std::string& part)
{
    // With data "out/" and part "Space" the records come from "out/Space.dat". They are not opened
    // when the assets fail to load.
    if (!load(data) || !readRecords(data + part + ".dat", part))
        return false;
    if (!m_atmosphere->setupUniformBlockIndicies(m_sea) || !m_atmosphere->setupUniformBlockIndicies(m_sky) ||
        !m_water->setupUniformBlockIndicies(m_sea))
        return false;
    // Both buffers take their size from the sea program. drawSky binds the atmosphere buffer to
    // the sky program too, so the AtmosphereModel block needs the same layout in both.
    m_atmosphereBuffer = blockRing(*m_sea, "AtmosphereModel");
    m_waterBuffer = blockRing(*m_sea, "GerstnerWaveModel");
    return true;
}

bool SkySeaScene::load(const std::string& data)
{
    RefPtr<ShaderLoader> shaders = new ShaderLoader();
    shaders->setBaseDirectory(data + "shaders/");
    m_sky = Preloader::loadProgram(*shaders, data + "shaders/skydome", "skydome", false);
    m_sea = Preloader::loadProgram(*shaders, data + "shaders/waterisland/water", "waterisland/water", false);
    if (!m_sky || !m_sea)
        return false;

    RefPtr<PNGLoader> png = new PNGLoader();
    RefPtr<JPEGLoader> jpeg = new JPEGLoader();
    RefPtr<DDSLoader> dds = new DDSLoader();
    // Rows of three-byte pixels need not end on a multiple of four, GL's default alignment: a row
    // of 5 pixels has 15 bytes.
    Texture::setUnpackAlignment(1);
    const std::pair<const char*, const char*> pictures[] = {
        {"diffuse", "water_color.jpg"}, {"specular", "water_spec.jpg"}, {"bumpmap", "water_dot3.jpg"},
        {"foam", "foam.jpg"},           {"env", "mountains-256.dds"},
    };
    for (auto [sampler, file] : pictures) {
        const std::string path = data + "textures/" + file;
        ImageLoader* loader = ImageLoader::choose(path, {png.get(), jpeg.get(), dds.get()});
        RefPtr<Texture> texture = loader ? loader->load(path) : nullptr;
        if (!texture) {
            Log::instance().writeLine("Unable to load texture: " + path);
            return false;
        }
        // A DDS texture stays as its loader made it; only PNG and JPEG pictures get the image
        // defaults.
        if (loader != dds.get())
            setupImageDefaults(texture);
        m_textures.emplace_back(sampler, texture);
    }

    RefPtr<RAWMeshLoader> meshes = new RAWMeshLoader();
    m_dome = meshes->load(data + "models/skydome-1.rmsh");
    m_seaMesh = createWaterMesh(1.0f, 1000.0f);
    // The model's bands are computed from the same 1 and 1000 as the mesh, so change both calls
    // together.
    if (m_seaMesh)
        m_seaModel = new SeaModel(m_seaMesh, SeaModel::bandRadii(1.0f, 1000.0f));
    if (!m_dome)
        Log::instance().writeLine("Unable to load mesh: " + data + "models/skydome-1.rmsh");
    return m_dome && m_seaMesh;
}

bool SkySeaScene::readRecords(const std::string& path, const std::string& part)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::instance().writeLine("Unable to open " + path);
        return false;
    }
    // The composite record comes first and is not needed here; the atmosphere record starts right
    // behind it.
    in.seekg(CompositeRecord::BYTES);
    if (!m_atmosphere->readFromStream(in, path))
        return false;
    // No water record is read for this part, so m_water keeps the values it was constructed with.
    if (part == "Space")
        return true;
    // These two parts keep their time-of-day envelope between the sky and the sea.
    if (part == "Awakening" || part == "ChargeAndBlast") {
        // The envelope is thrown away. Reading it moves the stream on to the water record.
        RefPtr<Envelope> timeOfDay = new Envelope();
        if (!readEnvelopeRecord(in, *timeOfDay))
            return false;
    }
    return m_water->readFromStream(in, path);
}

bool SkySeaScene::update(float hours, float waveTime, const View& view)
{
    m_atmosphere->setTimeOfDay(hours);
    m_atmosphere->setEyePosition(view.eye);
    return m_atmosphere->setupUniformBlock(m_atmosphereBuffer) && m_water->setupUniformBlock(m_waterBuffer, waveTime);
}

void SkySeaScene::bindTextures(Device& device)
{
    // A sampler the current program lacks is skipped, so the program must be set on the device
    // before this call.
    for (const auto& [sampler, texture] : m_textures)
        if (device.getProgram()->haveSampler(sampler))
            device.setSampler(sampler, texture);
}

void SkySeaScene::drawSky(Device& device, const View& view, float aspect)
{
    DepthStencilState depth;
    depth.depthEnable = false;
    depth.depthWrite = false;
    device.setDepthStencilState(depth);
    // The dome is seen from inside.
    RasterizerState inside;
    inside.cullEnable = false;
    device.setRasterizerState(inside);
    device.setProgram(m_sky);
    // The dome follows the eye, as the parts' sky node does.
    const Mat4 world = Mat4::translation(view.eye) * Mat4::scaling(Vec3(10.0f, 10.0f, 10.0f));
    device.setMatrix(SM_PROJECTION, skySeaProjection(view, aspect));
    device.setMatrix(SM_WORLD, world);
    // Applied from the right: scale, move to the eye, view, project. With the eye at (0, 4, 0) a
    // dome vertex (1, 0, 0) lands at (10, 4, 0), and the view takes the eye off again, so moving
    // the camera never brings the dome nearer.
    device.setMatrix(SM_MODEL_VIEW_PROJECTION, skySeaProjection(view, aspect) * skySeaViewMatrix(view) * world);
    bindBlock(*m_sky, "AtmosphereModel", *m_atmosphereBuffer);
    drawMesh(device, *m_dome);
}

void SkySeaScene::drawSea(Device& device, const View& view, float aspect)
{
    DepthStencilState depth;
    depth.depthEnable = true;
    depth.depthWrite = true;
    depth.depthFunc = CMP_LEQUAL;
    device.setDepthStencilState(depth);
    device.setRasterizerState(RasterizerState());
    device.setProgram(m_sea);
    device.setMatrix(SM_PROJECTION, skySeaProjection(view, aspect));
    device.setMatrix(SM_WORLD, Mat4::identity());
    // The world matrix is the identity, so it is left out of the product.
    device.setMatrix(SM_MODEL_VIEW_PROJECTION, skySeaProjection(view, aspect) * skySeaViewMatrix(view));
    bindTextures(device);
    bindBlock(*m_sea, "AtmosphereModel", *m_atmosphereBuffer);
    bindBlock(*m_sea, "GerstnerWaveModel", *m_waterBuffer);
    // As the parts draw it: the sectors in view.
    RefPtr<Device> held(&device);
    m_seaModel->onDraw(held, 0.0f);
}
