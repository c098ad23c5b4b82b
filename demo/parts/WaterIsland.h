#pragma once

#include "PlainPart.h"

// Beats 192 to 400: the island in the sea. Still plain: turquoise.
class WaterIsland : public PlainPart
{
public:
    WaterIsland() : PlainPart(0.05f, 0.55f, 0.58f) {}
};
