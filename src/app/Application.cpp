#include "app/Application.h"

#include "core/Log.h"

Application::Application()
{
    m_settings.title = "";
    Log::instance().open("log.txt");
}

Application::~Application()
{
    Log::destroy();
}
