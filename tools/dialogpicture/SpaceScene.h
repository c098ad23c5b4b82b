#pragma once

#include "Picture.h"

// A planet's limb under a rising sun with its atmosphere, night-side lights and stars:
// the show's first part in one still, drawn in linear light.
void drawSpaceScene(Picture& picture);

// Linear light to 8-bit sRGB with a soft shoulder, so the sun's glow rolls off instead of clipping.
void toneMap(const Picture& picture, std::vector<unsigned char>& rgb);
