#pragma once

#include "core/RefPtr.h"

class Device;

// One scene of the show, active on a half-open beat range of the timeline.
// The beat it gets is the show's global beat, not a time relative to its start.
class Part : public Object
{
public:
    // Builds everything the part needs; false means it cannot run.
    [[nodiscard]] virtual bool initiate() = 0;
    // Releases what initiate built; must be safe when initiate did not run or did not finish.
    virtual void terminate() = 0;
    virtual void onUpdate(float beat) = 0;
    // What the part leaves in the window's back buffer is what the shell presents.
    virtual void onDraw(RefPtr<Device>& device, float beat) = 0;
    // Reads the part's parameter file again while the show runs, after a maker changed it.
    // False, with a log line, when the file cannot be read; a part with nothing to re-read
    // keeps this.
    virtual bool reload() { return true; }
};
