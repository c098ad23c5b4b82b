#pragma once

#include "math/Vec3.h"
#include "scenegraph/Controller.h"

// A rock of the asteroid belt: at the planet's centre until the burst at beat 32, out on
// its place in the belt one beat later, spinning all the while.
class DebrisController : public Controller
{
public:
    DebrisController(const Vec3& restPosition, const Vec3& restRotation, const Vec3& spin)
        : m_restPosition(restPosition), m_restRotation(restRotation), m_spin(spin)
    {
    }
    void update(Node& node, float beat) override;

private:
    Vec3 m_restPosition;
    Vec3 m_restRotation;
    Vec3 m_spin;
};
