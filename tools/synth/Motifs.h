#pragma once

#include "ScoreWriter.h"

#include <vector>

namespace synth {

// The themes that come back across the sections.
// The hook over Dm | Bb | Gm | A (one bar each), answered the second time round: eight bars.
extern const std::vector<MelodyNote> kHook;
// The island's tune over F | C | Dm | Bb (one bar each): eight bars.
extern const std::vector<MelodyNote> kIslandHook;
// The progression both hooks of the minor sections sit on.
extern const std::vector<Chord> kMinorCycle;

} // namespace synth
