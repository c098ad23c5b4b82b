#include "parts/TechIsland.h"

#include "core/Log.h"
#include "io/TextureLibrary.h"
#include "rend/SampleSetBuilder.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/SamplerSetNode.h"
#include "scenegraph/SubModel.h"

RefPtr<Model> TechIsland::create(const RefPtr<Program>& program, const RefPtr<Mesh>& mesh, const std::string& meshName,
                                 const std::vector<std::string>& diffuseNames, const RefPtr<Texture>& depth)
{
    if (!program || !mesh) {
        Log::instance().writeFormatted("TechIsland: no program or no mesh \"%s\"", meshName.c_str());
        return nullptr;
    }
    // A list longer than the mesh's bins is a mesh and a material list that disagree.
    if (static_cast<int>(diffuseNames.size()) > mesh->getIndexBinCount()) {
        Log::instance().writeFormatted("TechIsland: \"%s\" has %d material bins, %d textures name them", meshName.c_str(),
                                       mesh->getIndexBinCount(), static_cast<int>(diffuseNames.size()));
        return nullptr;
    }
    const uint32_t allBits = ~0u;
    RefPtr<Model> model = new Model(mesh);
    model->setMask(allBits);
    RefPtr<Node> modelNode = model.get();

    SampleSetBuilder builder;
    builder.setProgram(program);
    RefPtr<Node> previous;
    for (size_t i = 0; i < diffuseNames.size(); ++i) {
        const RefPtr<Texture>& diffuse = TextureLibrary::instance().find(diffuseNames[i]);
        if (!diffuse) {
            Log::instance().writeFormatted("TechIsland: no texture \"%s\" for bin %d of \"%s\"", diffuseNames[i].c_str(),
                                           static_cast<int>(i), meshName.c_str());
            NodeConnector::releaseTree(modelNode);
            return nullptr;
        }
        builder.newSamplerSet();
        builder.mapSampler("diffuse", diffuse);
        if (depth)
            builder.mapSampler("depth", depth);
        RefPtr<Node> samplers = new SamplerSetNode(builder.getSamplerSet());
        samplers->setMask(allBits);
        RefPtr<Node> bin = new SubModel(mesh->getIndexBin(static_cast<int>(i)));
        bin->setMask(allBits);
        NodeConnector::insertChild(samplers, bin);
        if (previous)
            NodeConnector::insertSibling(previous, samplers, false);
        else
            NodeConnector::insertChild(modelNode, samplers);
        previous = samplers;
    }
    return model;
}

const std::vector<std::string>& TechIsland::materialsOfIsland1()
{
    static const std::vector<std::string> names = {"black.png",     "grey.png",  "orange.png",          "circuit2-diff.jpg",
                                                   "circuit_board.jpg", "steel-black.jpg", "steel.jpg"};
    return names;
}

const std::vector<std::string>& TechIsland::materialsOfIsland2()
{
    static const std::vector<std::string> names = {"circuit2-diff.jpg", "circuit_board.jpg", "steel-black.jpg",
                                                   "steel.jpg", "noise.png"};
    return names;
}

const std::vector<std::string>& TechIsland::materialsOfIsland3()
{
    static const std::vector<std::string> names = {"orange.png", "circuit2-diff.jpg", "circuit_board.jpg",
                                                   "steel-black.jpg", "steel.jpg"};
    return names;
}
