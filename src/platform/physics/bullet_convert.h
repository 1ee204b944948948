#pragma once

// Conversions between the engine's math and Bullet's; Bullet's types stay incomplete here.

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

class btQuaternion;
class btTransform;
class btVector3;

namespace engine {

btVector3 ToBullet(const Vector3& v);
Vector3 FromBullet(const btVector3& v);
btQuaternion ToBullet(const Quaternion& q);
Quaternion FromBullet(const btQuaternion& q);
btTransform MakeTransform(const Vector3& position, const Quaternion& rotation);
Vector3 PositionOf(const btTransform& transform);
Quaternion RotationOf(const btTransform& transform);

}  // namespace engine
