#include "app/Application.h"

#include "app/Log.h"

Application::Application()
{
    m_settings.title = "";
    Log::instance().open("log.txt");
}

Application::~Application()
{
    Log::destroy();
}
