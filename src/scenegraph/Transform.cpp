#include "scenegraph/Transform.h"

namespace {

Mat4 translationRotationScalePivot(const Transform& t)
{
    Mat4 m = Mat4::translationRotationScale(t.position, t.rotation, t.scale);
    Vec3 origin = t.position - m.transformVector(t.pivot);
    m.m[3] = origin.x;
    m.m[7] = origin.y;
    m.m[11] = origin.z;
    return m;
}

} // namespace

void Transform::computeLocalMatrix()
{
    if (flags & T_MATRIX)
        return;
    switch (flags) {
    case 0:
        localMatrix = Mat4::identity();
        break;
    case T_TRANSLATION:
        localMatrix = Mat4::translation(position);
        break;
    case T_ROTATION:
        localMatrix = Mat4::rotationHPB(rotation);
        break;
    case T_TRANSLATION | T_ROTATION:
        localMatrix = Mat4::translationRotation(position, rotation);
        break;
    case T_SCALE:
        localMatrix = Mat4::scaling(scale);
        break;
    case T_TRANSLATION | T_SCALE:
        localMatrix = Mat4::translation(position) * Mat4::scaling(scale);
        break;
    case T_TRANSLATION | T_ROTATION | T_SCALE:
        localMatrix = Mat4::translationRotationScale(position, rotation, scale);
        break;
    case T_TRANSLATION | T_ROTATION | T_PIVOT:
        localMatrix = Mat4::translationRotationPivot(position, rotation, pivot);
        break;
    default:
        localMatrix = translationRotationScalePivot(*this);
        break;
    }
}

void Transform::computeWorldMatrix(const Transform* parent)
{
    if (flags & T_MATRIX)
        return;
    worldMatrix = parent ? parent->worldMatrix * localMatrix : localMatrix;
    worldPosition = worldMatrix.getTranslation();
}

void Transform::setWorldMatrix(const Mat4& matrix)
{
    worldMatrix = matrix;
    worldPosition = matrix.getTranslation();
}
