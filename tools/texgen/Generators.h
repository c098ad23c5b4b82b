#pragma once

#include "imagelib/Image.h"

#include <string>
#include <vector>

// Every picture of the show, made from code and fixed seeds.
namespace gen {

// Planet maps share one land mask, so night lights sit on the day side's continents.
img::Image earthDay();
img::Image earthNight();
img::Image earthClouds();
img::Image filamentDome();

// Sprites: straight alpha (the loader premultiplies), white or tinted.
img::Image pointLight();
img::Image circle();
img::Image circleRing();
img::Image starSprite();
img::Image dust();
img::Image leaf();
img::Image grassBlades();
img::Image craterDiffuse();
img::Image korridorFlash();

// Sprites on black without alpha (added onto the frame).
img::Image lensFlares();
img::Image lightningBall();
img::Image ringSprite();
img::Image shockwave();
img::Image cloudAtlas();

// Materials: diffuse, specular and height from one field, so they match.
struct Material
{
    img::Image diffuse;
    img::Image specular;
    img::Image height;
};
Material asteroid();
Material mud(int variant);
Material stone();
Material plate();
Material circuit();
Material circuit2();
Material crater();
img::Image cracks();
img::Image circuitBoard();
img::Image steel(bool black);
img::Image terrainDetail();
img::Image trilobite();
img::Image ribbonMask();

// Water and noise, all tileable.
img::Image waterColor();
img::Image waterHeight();
img::Image waterSpecular();
img::Image foam();
img::Image perlinSeamless();
img::Image cloudDepth();
img::Image noiseRGB();

// Colour ramps and the grading table.
img::Image starsLut();
img::Image defaultLut();
img::Image creditsLut();
img::Image gradingLut();
img::Image plain(float r, float g, float b, int size = 4);

// Pictures of text and the loading screen.
img::Image endCredits();
img::Image titleWord();
img::Image groupLogo();
img::Image greetings();
// The engine's font for on-screen text, laid out as formats/FontAtlas.h says.
img::Image fontAtlas();
img::Image loadingScreen();
const std::vector<std::string>& greetingNames();

// The environment cube: faces +X, -X, +Y, -Y, +Z, -Z, RGB.
std::vector<img::Image> environmentFaces(int size);

} // namespace gen
