#pragma once

#include "io/ResourceLibraries.h"
#include "parts/ForwardScene.h"
#include "post/MultiPassEngine.h"
#include "rend/Device.h"
#include "startup/Preloader.h"
#include "startup/RenderTargets.h"
#include "support/TestGL.h"

#include <cstdlib>
#include <unistd.h>

// A part built from the real data tree on a real context: the suite starts up once as the
// show does (render targets at 320 x 180, every program, picture and mesh), in the build's run
// directory, where the parts find "data/".
class PartTest : public GLTest
{
protected:
    static void SetUpTestSuite()
    {
        GLTest::SetUpTestSuite();
        s_previousDirectory = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(KV_RUN_DIR), 0);
        startLibraries();
    }
    static void TearDownTestSuite()
    {
        stopLibraries();
        if (s_previousDirectory && chdir(s_previousDirectory) != 0)
            ADD_FAILURE() << "cannot go back to " << s_previousDirectory;
        free(s_previousDirectory);
        s_previousDirectory = nullptr;
        GLTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_TRUE(s_ready) << "the data tree did not load";
    }

    // The device and every library as the show starts them: programs, pictures and meshes
    // loaded, nothing drawn with them yet.
    static void startLibraries()
    {
        ResourceLibraries::initiate();
        s_device = new Device();
        Preloader preloader;
        s_ready = RenderTargets::create(s_device, 320, 180, 64, 64) && preloader.loadPrograms() &&
                  preloader.loadTextures() && preloader.loadMeshes();
    }
    static void stopLibraries()
    {
        s_device = nullptr;
        ResourceLibraries::terminate();
        // The post engines' shared quad lives in this suite's context: the next suite makes its own.
        MultiPassEngine::releaseQuad();
    }

    // One frame as the show draws it.
    static void frame(ForwardScene& part, float beat)
    {
        s_device->resetDevice();
        part.onUpdate(beat);
        part.onDraw(s_device, beat);
    }

    static inline char* s_previousDirectory = nullptr;
    static inline RefPtr<Device> s_device;
    static inline bool s_ready = false;
};
