#pragma once

#include "PlainPart.h"

// Beats 400 to 528: the awakening of the machine. Still plain: moss green.
class Awakening : public PlainPart
{
public:
    Awakening() : PlainPart(0.33f, 0.45f, 0.18f) {}
};
