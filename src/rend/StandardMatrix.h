#pragma once

// The device's fourteen standard transformation matrices. Ids 0 to 9 are 4x4,
// 10 to 13 are 3x3; a program receives the ones whose uniform names it declares.
enum StandardMatrix
{
    SM_PROJECTION = 0,
    SM_PROJECTION_INVERSE = 1,
    SM_MODEL_VIEW = 2,
    SM_MODEL_VIEW_INVERSE = 3,
    SM_MODEL_VIEW_PROJECTION = 4,
    SM_MODEL_VIEW_PROJECTION_INVERSE = 5,
    SM_VIEW = 6,
    SM_VIEW_INVERSE = 7,
    SM_TEXTURE = 8,
    SM_WORLD = 9,
    SM_NORMAL = 10,
    SM_NORMAL_INVERSE = 11,
    SM_WORLD_NORMAL = 12,
    SM_VIEW_NORMAL = 13,
    SM_MAX_MATRICES = 14
};

// First id of the 3x3 matrices.
constexpr int SM_FIRST_MAT3 = SM_NORMAL;

// Uniform name of a matrix id (0 to 13).
const char* getStandardMatrixName(int id);
