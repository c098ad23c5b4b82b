#include "PlainPart.h"

#include "rend/Device.h"

void PlainPart::onDraw(RefPtr<Device>& device, float)
{
    device->setClearColor(m_color[0], m_color[1], m_color[2], 1.0f);
    device->clear(CLEAR_COLOR);
}
