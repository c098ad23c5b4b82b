#pragma once

// The water island's surface, shared by the island mesh, its grass, its trees and the
// flower bed so everything stands on the same ground. Sea level is y = 0.
namespace mesh {

float islandHeight(float x, float z);
// Radius of the shore line (where the height crosses 0) at a heading, for placement.
constexpr float kIslandRadius = 30.0f;

} // namespace mesh
