#pragma once

#include "PlainPart.h"

// Beats 656 to 720: the logo and credits. Still plain: steel grey.
class Vondrel : public PlainPart
{
public:
    Vondrel() : PlainPart(0.45f, 0.47f, 0.5f) {}
};
