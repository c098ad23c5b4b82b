/*
 * Runs parts against a beat clock. Parts are added, initiated in one pass, then updated and drawn
 * while the beat lies in their range; one lazily made instance holds them until destroy().
 */
#include "Timeline.h"

namespace {
Timeline* s_timeline = nullptr;
}

Timeline& Timeline::instance()
{
    if (!s_timeline)
        s_timeline = new Timeline();
    return *s_timeline;
}

void Timeline::destroy()
{
    if (!s_timeline)
        return;
    for (Entry& entry : s_timeline->m_entries) {
        entry.part->terminate();
        entry.part = nullptr;
    }
    delete s_timeline;
    s_timeline = nullptr;
}

void Timeline::add(const RefPtr<Part>& part, float start, float end)
{
    m_entries.push_back({part, start, end});
}

bool Timeline::initiate()
{
    for (Entry& entry : m_entries)
        if (!entry.part->initiate())
            return false;
    return true;
}

bool Timeline::update(RefPtr<Device>& device, float beat)
{
    if (beat < 0.0f)
        return true;
    const double at = beat;
    int active = 0;
    for (Entry& entry : m_entries) {
        // The end is exclusive, so with ranges [0, 16) and [16, 32) beat 16 runs the second part
        // alone.
        if (static_cast<double>(entry.start) <= at && at < static_cast<double>(entry.end)) {
            entry.part->onUpdate(beat);
            entry.part->onDraw(device, beat);
            ++active;
        }
    }
    return active > 0;
}
