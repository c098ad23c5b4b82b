#pragma once

#include "PlainPart.h"

// Beats 0 to 192: the planet in deep space. Still plain: deep blue-black.
class Space : public PlainPart
{
public:
    Space() : PlainPart(0.03f, 0.05f, 0.16f) {}
};
