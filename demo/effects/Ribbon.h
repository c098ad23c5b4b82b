#pragma once

#include "effects/RibbonFunctor.h"
#include "rend/Mesh.h"
#include "core/RefPtr.h"

// A flat band along a path, drawn as one triangle strip without indices. Its sides stay
// horizontal and its normal points straight up; texture u runs across (0 and 1), v is the
// curve parameter itself.
class Ribbon
{
public:
    Ribbon() = delete;

    // Six samples per unit of the parameter from start to end, each pair of vertices
    // width x the functor's scale either side of the sample before it. Null, with one log
    // line, when that gives fewer than two samples.
    static RefPtr<Mesh> create(RibbonFunctor& functor, float start, float end, float width);
};
