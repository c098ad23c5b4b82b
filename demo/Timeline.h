#pragma once

#include "Part.h"

#include <vector>

// The process-wide schedule of parts by beat range, in registration order.
class Timeline
{
public:
    static Timeline& instance();
    // Terminates every registered part in order, drops them, and frees the timeline.
    static void destroy();

    void add(const RefPtr<Part>& part, float start, float end);
    // Initiates the parts in order; stops at the first failure.
    [[nodiscard]] bool initiate();
    // Updates and draws every part whose [start, end) holds the beat. True while a part
    // was active or the beat is still negative; false ends the show.
    bool update(RefPtr<Device>& device, float beat);

    struct Entry
    {
        RefPtr<Part> part;
        float start;
        float end;
    };
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    Timeline() = default;
    std::vector<Entry> m_entries;
};
