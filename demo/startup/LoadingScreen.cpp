/*
 * Puts one picture and one program into the shared libraries, then draws each frame as a single
 * point, looking both up by name. load() has to succeed before anything is drawn, because draw()
 * asserts that the program is there. The last progress value is kept between calls, so the
 * fade-out holds the bar where the loading left it.
 */
#include "LoadingScreen.h"

#include "Preloader.h"

#include "core/Assert.h"
#include "io/JPEGLoader.h"
#include "io/ProgramLibrary.h"
#include "io/ShaderLoader.h"
#include "io/TextureLibrary.h"
#include "rend/PrimitiveType.h"
#include "rend/Program.h"

#include <SDL_timer.h>

LoadingScreen::LoadingScreen(std::string dataDirectory, std::function<void()> present)
    : m_data(std::move(dataDirectory)), m_present(std::move(present))
{
}

bool LoadingScreen::load()
{
    // The picture's rows need not be 4-byte multiples.
    Texture::setUnpackAlignment(1);
    RefPtr<JPEGLoader> jpeg = new JPEGLoader();
    RefPtr<Texture> picture = jpeg->load(m_data + "loading/loading.jpg");
    if (!picture)
        return false;
    TextureState state = picture->getTextureState();
    state.magFilter = state.minFilter = LINEAR;
    state.wrapS = state.wrapT = CLAMP_TO_EDGE;
    picture->bind();
    picture->setTextureState(state);
    picture->unbind();
    TextureLibrary::instance().add("loading.jpg", picture);

    RefPtr<ShaderLoader> shaders = new ShaderLoader();
    shaders->setBaseDirectory(m_data + "loading/");
    RefPtr<Program> program = Preloader::loadProgram(*shaders, m_data + "loading/loading", "loading", true);
    if (!program)
        return false;
    ProgramLibrary::instance().add("loading", program);
    return true;
}

void LoadingScreen::draw(RefPtr<Device>& device, int width, int height, float brightness, float progress)
{
    const RefPtr<Program>& program = ProgramLibrary::instance().find("loading");
    const RefPtr<Texture>& picture = TextureLibrary::instance().find("loading.jpg");
    ASSERT(program != 0);
    device->setProgram(program);
    // The reciprocals are sent, so both sizes must be above 0.
    program->setUniform2f("invViewport", 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    program->setUniform4f("color", brightness, brightness, brightness, 1.0f);
    program->setUniform1f("progress", progress);
    device->setSampler("loading", picture);
    device->drawArrays(PT_POINTS, 0, 1);
    m_present();
    // Taken after the frame is presented, so time spent inside m_present() does not count towards
    // the pause between progress frames.
    m_lastDraw = std::chrono::steady_clock::now();
}

void LoadingScreen::fadeIn(RefPtr<Device>& device, int width, int height, bool wait)
{
    for (int i = 0; i < kFadeFrames; ++i) {
        // Dividing by 31 rather than 32 makes the ends exact: frame 0 has brightness 0 and frame
        // 31 has brightness 1.
        draw(device, width, height, static_cast<float>(i) / (kFadeFrames - 1), 0.0f);
        if (wait)
            SDL_Delay(kFadeStepMilliseconds);
    }
    m_progress = 0.0f;
}

void LoadingScreen::showProgress(RefPtr<Device>& device, int width, int height, float progress)
{
    m_progress = progress;
    const auto now = std::chrono::steady_clock::now();
    // A redraw within 66 ms of the last one is skipped, except at 1.0, so the full bar is not
    // lost. The value was stored above, so fadeOut() sees it even when its frame was skipped.
    if (progress < 1.0f && now - m_lastDraw < std::chrono::milliseconds(66))
        return;
    draw(device, width, height, 1.0f, progress);
}

void LoadingScreen::fadeOut(RefPtr<Device>& device, int width, int height, bool wait)
{
    for (int j = 0; j < kFadeFrames; ++j) {
        draw(device, width, height, 1.0f - static_cast<float>(j) / (kFadeFrames - 1), m_progress);
        if (wait)
            SDL_Delay(kFadeStepMilliseconds);
    }
}

void LoadingScreen::remove()
{
    // Each library is asked for only if it exists, so this does not depend on load() having filled
    // both.
    if (TextureLibrary::exists())
        TextureLibrary::instance().remove("loading.jpg");
    if (ProgramLibrary::exists())
        ProgramLibrary::instance().remove("loading");
}
