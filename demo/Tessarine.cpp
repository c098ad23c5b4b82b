#include "Tessarine.h"

#include "app/ConfigDialog.h"
#include "app/KeyCodes.h"
#include "app/Log.h"
#include "rend/GLCheck.h"

Tessarine::Tessarine(const CommandLine& options) : m_options(options)
{
    setHeadless(options.headless);
}

Tessarine::~Tessarine() = default;

bool Tessarine::showConfigDialog()
{
    ApplicationSettings settings;
    settings.title = "Tessarine / Vondrel";
    settings.fullscreen = true;
    settings.verticalSync = true;
    settings.alwaysOnTop = true;
    settings.width = 1280;
    settings.height = 720;
    settings.resizable = false;
    settings.OpenGLVersion = OPENGL_VERSION_3_3;
    bool run = true;
    if (!m_options.skipsDialog())
        run = ConfigDialog::show(settings, "data/dialog.png") != ConfigDialogResult::Cancel;
    m_options.applyTo(settings);
    m_settings = settings;
    return run;
}

bool Tessarine::onInitiate()
{
    Log::instance().beginSection("initiate");
    Log::instance().endSection("initiate");
    return true;
}

void Tessarine::onTerminate()
{
    Log::instance().beginSection("terminate");
    Log::instance().endSection("terminate");
}

bool Tessarine::onFrame()
{
    glViewport(0, 0, m_windowWidth, m_windowHeight);
    glClearColor(0.02f, 0.03f, 0.06f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    CHECK_GL_ERROR();
    return true;
}

void Tessarine::onKeyUp(int key, int)
{
    if (key == KEY_ESCAPE)
        close();
}

void Tessarine::onResize(int width, int height)
{
    m_windowWidth = width;
    m_windowHeight = height;
}
