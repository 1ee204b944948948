/*
 * Copies vectors and quaternions component by component between the engine and Bullet, with no
 * change of axes or units.
 */
#include "platform/physics/bullet_convert.h"

#include <LinearMath/btTransform.h>

namespace engine {

btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBullet(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBullet(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

btTransform MakeTransform(const Vector3& position, const Quaternion& rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}

Vector3 PositionOf(const btTransform& transform) { return FromBullet(transform.getOrigin()); }
// Bullet keeps rotation as a matrix; normalizing removes the rounding left by turning it back into
// a quaternion.
Quaternion RotationOf(const btTransform& transform) { return FromBullet(transform.getRotation()).Normalized(); }

}  // namespace engine
