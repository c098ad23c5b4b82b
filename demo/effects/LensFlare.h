#pragma once

#include "math/Mat4.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "rend/IndexBuffer.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/SamplerSet.h"
#include "rend/VertexBuffer.h"

class Device;

// The ghost discs of a camera lens: ten screen-space quads on the line from the light's
// screen position through the centre, drawn additively over the finished scene.
class LensFlare : public Object
{
public:
    static constexpr int ELEMENT_COUNT = 10;

    struct Element
    {
        float position = 0.0f; // 0 at the light, 1 at the screen centre
        float halfSize = 0.0f; // normalized device units
        Vec3 color;
        Vec2 texCoords[4];
    };

    LensFlare() = default;

    // False with a log line when the "lensflare" program or the "lensflares.jpg" texture
    // is missing or a buffer cannot be made.
    [[nodiscard]] bool initiate(float scale);
    // The light at `lightPosition` in normalized device coordinates; shows the flare.
    void update(const Vec2& lightPosition, float intensity);
    // The light at a world position seen through view and projection. A light at or behind
    // the camera's plane has no screen position: the flare hides.
    void update(const Mat4& projection, const Mat4& view, const Vec3& lightWorld, float intensity);
    // Leaves its additive blend and depth-off states on the device. Nothing while hidden.
    void draw(RefPtr<Device>& device);

    bool isVisible() const { return m_visible; }
    const Element& getElement(int i) const { return m_elements[i]; }
    const RefPtr<VertexBuffer>& getVertexBuffer() const { return m_vertexBuffer; }

private:
    Element m_elements[ELEMENT_COUNT];
    RefPtr<VertexBuffer> m_vertexBuffer;
    RefPtr<IndexBuffer> m_indexBuffer;
    RefPtr<Program> m_program;
    RefPtr<SamplerSet> m_samplerSet;
    bool m_visible = false;
};
