#pragma once

#include "math/Mat3.h"
#include "math/Mat4.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

inline std::string describe(const Mat4& m)
{
    std::ostringstream out;
    for (int row = 0; row < 4; ++row) {
        out << "\n  [";
        for (int column = 0; column < 4; ++column)
            out << (column ? ", " : "") << m.at(row, column);
        out << "]";
    }
    return out.str();
}

// Element by element within `tolerance`, naming the first element that differs.
inline ::testing::AssertionResult matricesNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i) {
        float difference = actual.m[i] - expected.m[i];
        if (!(difference <= tolerance && difference >= -tolerance))
            return ::testing::AssertionFailure() << "element (" << i / 4 << ", " << i % 4 << ") is " << actual.m[i]
                                                 << ", expected " << expected.m[i] << "; actual:" << describe(actual)
                                                 << "\nexpected:" << describe(expected);
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult matricesNear(const Mat3& actual, const Mat3& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 9; ++i) {
        float difference = actual.m[i] - expected.m[i];
        if (!(difference <= tolerance && difference >= -tolerance))
            return ::testing::AssertionFailure() << "element (" << i / 3 << ", " << i % 3 << ") is " << actual.m[i]
                                                 << ", expected " << expected.m[i];
    }
    return ::testing::AssertionSuccess();
}

// A matrix from its four rows, as written on paper.
inline Mat4 rows(std::initializer_list<float> values)
{
    Mat4 m = Mat4::zero();
    int i = 0;
    for (float v : values)
        m.m[i++] = v;
    return m;
}
