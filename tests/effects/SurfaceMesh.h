#pragma once

#include "math/Vec3.h"

#include <vector>

class CubeGrid;

struct SurfaceVertex
{
    Vec3 position;
    Vec3 normal;
};

// The vertices of a grid's last polygonize, read back from its GPU buffer.
std::vector<SurfaceVertex> readSurface(const CubeGrid& grid);

// How a triangle soup from a grid hangs together. Vertices are joined by the grid edge they lie
// on (not by their bits), so two cells that place a shared vertex a rounding apart still meet.
struct SurfaceTopology
{
    int vertices = 0;       // distinct grid-edge vertices
    int edges = 0;          // distinct undirected edges
    int triangles = 0;
    int offGrid = 0;        // vertices on no grid edge at all
    int splitVertices = 0;  // vertices whose bits differ from another one's on the same grid edge
    int openEdges = 0;      // directed edges whose reverse no other triangle has
    int crowdedEdges = 0;   // directed edges used by more than one triangle
    int components = 0;

    // Closed, and each edge crossed once each way: consistently oriented.
    bool closed() const { return offGrid == 0 && openEdges == 0 && crowdedEdges == 0; }
    int eulerCharacteristic() const { return vertices - edges + triangles; }
};

SurfaceTopology analyseSurface(const std::vector<SurfaceVertex>& vertices, float gridSize, int cells);
