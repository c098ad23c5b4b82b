#pragma once

#include "math/Vec3.h"

// Where each of the sixteen greetings flies, in the picture's reading order: from p1 to p2
// (p0 and p3 shape the ends) and which way the picture's x axis runs in the world. Tile 8
// stands in the y/z plane, the others in the x/y plane.
struct GreetingFlight
{
    Vec3 p0, p1, p2, p3;
    float xSign;
};

inline constexpr int kGreetingCount = 16;
inline constexpr int kSidewaysGreeting = 8;

inline constexpr GreetingFlight kGreetingFlights[kGreetingCount] = {
    {{20, 3, 0}, {14, 3, -6}, {14, 2, -6}, {14, 2, -6}, -1},
    {{20, 3, 0}, {19, 3, 13}, {19, 1, 13}, {19, 1, 13}, 1},
    {{20, 3, 0}, {15, 3, 14}, {15, 1, 14}, {15, 1, 14}, 1},
    {{19.5f, 3, 0}, {22, 3, -5}, {22, 1, -5}, {22, 2, -5}, -1},
    {{19.5f, 3, 0}, {14, 3, -3}, {12, 1, -3}, {14, 2, -3}, -1},
    {{19, 3, 0}, {22.5f, 3, -6}, {22.5f, 1, -6}, {22.5f, 2, -6}, -1},
    {{18.5f, 3, 0}, {20, 3, 10}, {20, 2, 10}, {20, 2, 10}, -1},
    {{18, 3, 0}, {13, 3, 9}, {13, 2, 9}, {13, 2, 9}, -1},
    {{18, 3, 0}, {10, 7, 1.5f}, {10, 8, 1.5f}, {10, 6, 1.5f}, -1},
    {{17.5f, 3, 0}, {18.5f, 7, -1.5f}, {18.5f, 6, -3.5f}, {18.5f, 6, -1.5f}, 1},
    {{13, 6, 0}, {13, 7, 0}, {13, 9, 0}, {13, 9, 0}, 1},
    {{11, 6, 0}, {11, 7, 0}, {11, 9, 0}, {11, 9, 0}, 1},
    {{9, 6, 0}, {9, 9, 0}, {9, 9, 0}, {9, 9, 0}, 1},
    {{7, 6, 0}, {7, 9, 0}, {7, 9, 0}, {7, 9, 0}, 1},
    {{5, 6, 0}, {5, 9, 0}, {5, 9, 0}, {5, 9, 0}, 1},
    {{3, 6, 0}, {3, 9, 0}, {3, 9, 0}, {3, 9, 0}, 1},
};

// The side a greeting is read from: the tiles of the x/y plane from +z, the sideways one from
// +x. Our picture draws a tile mirrored where its flight would otherwise show it mirrored
// from that side.
inline constexpr Vec3 greetingReadingSide(int tile)
{
    return tile == kSidewaysGreeting ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
}
inline constexpr bool greetingDrawnMirrored(int tile)
{
    // Seen from +z, world +x is to the right; seen from +x, world -z is.
    return tile == kSidewaysGreeting ? kGreetingFlights[tile].xSign > 0 : kGreetingFlights[tile].xSign < 0;
}
