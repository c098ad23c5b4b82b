#pragma once

#include "math/Envelope.h"
#include "core/RefPtr.h"

#include <ostream>

class TextLineReader;

// The text envelope block of scene files, after a "Channel" line:
//   { Envelope
//     <key count>
//     Key <value> <time in seconds> <span type> <tension> <continuity> <bias> <p0> <p1> <p2> <p3>
//     Behaviors <pre> <post>
//   }
// Key times are seconds in the file and beats in the envelope, converted at the caller's tempo.

// The one conversion both directions agree on.
float secondsToBeats(float seconds, float tempo);

// Reads the block that starts at the next line into `envelope` (made by the caller). Anything
// malformed, or the end of the data before the closing brace: one log line naming the line, false.
[[nodiscard]] bool readEnvelopeBlock(TextLineReader& lines, RefPtr<Envelope>& envelope, float tempo);
[[nodiscard]] bool writeEnvelopeBlock(std::ostream& out, const Envelope& envelope, float tempo);
