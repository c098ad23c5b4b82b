#pragma once

#include "PlainPart.h"

// Beats 528 to 656: charge and blast. Still plain: signal orange.
class ChargeAndBlast : public PlainPart
{
public:
    ChargeAndBlast() : PlainPart(0.95f, 0.45f, 0.08f) {}
};
