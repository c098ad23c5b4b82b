#pragma once

#include "effects/PathVertex.h"
#include "effects/PipeFunctor.h"
#include "effects/RibbonFunctor.h"
#include "rend/BufferObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

// A path given as a function of the curve parameter, with a constant or varying scale.
using PathFunction = std::function<Vec3(float)>;
using ScaleFunction = std::function<float(float)>;

// Either functor base over a plain function, so one table of paths serves pipes and ribbons.
template <class Base>
class PathFunctor : public Base
{
public:
    PathFunctor(PathFunction path, ScaleFunction scale) : m_path(std::move(path)), m_scale(std::move(scale)) {}
    Vec3& evaluate(Vec3& position, float t, float& scale) override
    {
        position = m_path(t);
        scale = m_scale(t);
        return position;
    }

private:
    PathFunction m_path;
    ScaleFunction m_scale;
};

inline ScaleFunction constantScale(float s)
{
    return [s](float) { return s; };
}

inline std::ostream& operator<<(std::ostream& out, const Vec3& v)
{
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline bool isFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool isFinite(const PathVertex& v)
{
    return isFinite(v.position) && isFinite(v.normal) && std::isfinite(v.texCoord.x) && std::isfinite(v.texCoord.y);
}

// What a GPU buffer holds, as an array of T.
template <class T>
std::vector<T> readBuffer(BufferObject& buffer)
{
    std::vector<T> items(size_t(buffer.getSize()) / sizeof(T));
    buffer.bind();
    glGetBufferSubData(buffer.getNativeTarget(), 0, GLsizeiptr(items.size() * sizeof(T)), items.data());
    buffer.unbind();
    return items;
}
