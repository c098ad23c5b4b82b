#pragma once

#include "effects/AtmosphereModel.h"
#include "effects/SeaModel.h"
#include "effects/WaterModel.h"
#include "math/Mat4.h"
#include "math/Vec3.h"
#include "rend/Device.h"
#include "rend/Mesh.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/Texture.h"
#include "rend/UniformBuffer.h"

#include <string>
#include <utility>
#include <vector>

// Sky dome and sea as a part draws them, without the rest of the part: the programs
// "skydome" and "waterisland/water", the sea's pictures, the dome mesh and the radial sea
// mesh from a built data tree, and the sky and sea records of one part's parameter file.
class SkySeaScene
{
public:
    struct View
    {
        Vec3 eye{0.0f, 4.0f, 0.0f};
        Vec3 target{100.0f, 4.0f, 0.0f};
        float fovDegrees = 60.0f;
    };

    // `data` is a built data tree ending in a slash; `part` names the parameter file
    // (data + part + ".dat"). False with log lines when something cannot be loaded.
    bool initiate(const std::string& data, const std::string& part);

    AtmosphereModel& atmosphere() { return *m_atmosphere; }
    WaterModel& water() { return *m_water; }
    const RefPtr<Mesh>& seaMesh() const { return m_seaMesh; }

    // Time of day (hours), wave time and eye into both blocks, as a part's frame does.
    bool update(float hours, float waveTime, const View& view);
    // Need the target bound with its viewport; width / height gives the aspect.
    void drawSky(Device& device, const View& view, float aspect);
    void drawSea(Device& device, const View& view, float aspect);

private:
    bool load(const std::string& data);
    bool readRecords(const std::string& path, const std::string& part);
    void bindTextures(Device& device);

    RefPtr<Program> m_sky;
    RefPtr<Program> m_sea;
    RefPtr<Mesh> m_dome;
    RefPtr<Mesh> m_seaMesh;
    RefPtr<SeaModel> m_seaModel;
    std::vector<std::pair<std::string, RefPtr<Texture>>> m_textures;
    RefPtr<AtmosphereModel> m_atmosphere = new AtmosphereModel();
    RefPtr<WaterModel> m_water = new WaterModel();
    RefPtr<UniformBuffer> m_atmosphereBuffer;
    RefPtr<UniformBuffer> m_waterBuffer;
};

// Projection and view of a look-at camera; far plane 1024 as in every part.
Mat4 skySeaProjection(const SkySeaScene::View& view, float aspect);
Mat4 skySeaViewMatrix(const SkySeaScene::View& view);
