#pragma once

// Vertex inputs are matched to buffer attributes by these GLSL names.
enum VertexSemantic
{
    VS_POSITION = 0,
    VS_NORMAL = 1,
    VS_COLOR = 2,
    VS_TANGENT = 3,
    VS_TEXCOORD = 4,
    VS_UNKNOWN = 5,
    VS_MAX_SEMANTICS = 6
};

// The attribute name a shader declares for a semantic; out-of-range values name "UNKNOWN".
const char* getAttributeName(int semantic);
