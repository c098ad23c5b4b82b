#pragma once

#include "showformats/LightwaveItem.h"

class TextLineReader;

// The motion block of scene files of versions 1 and 2, on the lines after an "ObjectMotion",
// "LightMotion", "CameraMotion" or "BoneMotion" line:
//   <channel count, 1 to 9>
//   <key count>
//   per key, two lines:
//   <one value per channel: position, heading, pitch, bank in degrees, scale>
//   <frame> <linear flag> <tension> <continuity> <bias>
// Each channel becomes an envelope over beats like those of newer files: rotations in radians,
// the span ending at a key linear when its flag is 1, a tension-continuity-bias span when it is 0.
// The behaviour after the last key comes on a later line and is the caller's to set.
struct MotionTiming
{
    float framesPerSecond;
    float tempo; // beats per minute
};

// Fills the item's channels, channel count and animated flags. Anything malformed, or the end
// of the data inside the block: one log line naming the line, false, and the item untouched.
bool readMotionBlock(TextLineReader& lines, const MotionTiming& timing, LightwaveItem& item);
