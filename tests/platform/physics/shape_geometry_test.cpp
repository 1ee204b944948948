/*
 * Checks ray casts, sphere sweeps, overlaps, closest points and containment on box, sphere and
 * capsule shapes whose answers can be worked out by hand. Box and Round build the shapes, tables
 * pair them with a query and its expected answer, and a loop runs the rows, printing the row's
 * name on a mismatch. Expected normals are in world space, so the turned shapes also check that
 * results are rotated back out of the shape's own axes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/shape_geometry.h"

namespace engine {
namespace {

ShapeGeometry Box(const Vector3& position, const Vector3& halfExtents, const Quaternion& rotation = {}) {
  ShapeGeometry shape;
  shape.kind = ShapeKind::Box;
  shape.position = position;
  shape.rotation = rotation;
  shape.halfExtents = halfExtents;
  return shape;
}

// halfSegment is half the capsule's core line without the caps, so radius 0.5 with halfSegment 1
// reaches 1.5 from the centre. axis picks the line's direction before rotation: 0 for x, 1 for y,
// 2 for z.
ShapeGeometry Round(ShapeKind kind, const Vector3& position, float radius, float halfSegment = 0, int axis = 1,
                    const Quaternion& rotation = {}) {
  ShapeGeometry shape;
  shape.kind = kind;
  shape.position = position;
  shape.rotation = rotation;
  shape.radius = radius;
  shape.halfSegment = halfSegment;
  shape.axis = axis;
  return shape;
}

// distance and normal count only when hits is true; rows that miss fill them with 0 and {}.
struct RayCase {
  const char* name;
  ShapeGeometry shape;
  Vector3 origin;
  Vector3 direction;
  float maxDistance;
  bool hits;
  float distance;
  Vector3 normal;
};

TEST(ShapeGeometry, RaysEnterEachKindOfSolid) {
  const float s = std::sqrt(0.5f);
  // The turned box shows an edge to the ray: at x = 0 it lies sqrt(2) before the centre, and at x
  // = 0.2 the face has receded by 0.2, giving 10 - 1.414 + 0.2 = 8.786. A ray that just touches a
  // sphere hits, and one that starts inside a box misses.
  const RayCase cases[] = {
      {"box front", Box({0, 0, 10}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 100, true, 9, {0, 0, -1}},
      {"box too far", Box({0, 0, 10}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 8.9f, false, 0, {}},
      {"box beside", Box({0, 0, 10}, {1, 1, 1}), {0, 1.5f, 0}, {0, 0, 1}, 100, false, 0, {}},
      {"box behind", Box({0, 0, -10}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
      {"box from inside", Box({0, 0, 0}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
      {"turned box", Box({0, 0, 10}, {1, 1, 1}, Quaternion::Euler(0, 45, 0)), {0.2f, 0, 0}, {0, 0, 1}, 100, true,
       10.2f - std::sqrt(2.0f), {s, 0, -s}},
      {"box from above", Box({3, 0, 0}, {1, 2, 1}), {3, 10, 0}, {0, -1, 0}, 100, true, 8, {0, 1, 0}},
      {"sphere", Round(ShapeKind::Sphere, {0, 5, 0}, 1), {0, 0, 0}, {0, 1, 0}, 100, true, 4, {0, -1, 0}},
      {"sphere grazed", Round(ShapeKind::Sphere, {1, 5, 0}, 1), {0, 0, 0}, {0, 1, 0}, 100, true, 5, {-1, 0, 0}},
      {"sphere missed", Round(ShapeKind::Sphere, {1.1f, 5, 0}, 1), {0, 0, 0}, {0, 1, 0}, 100, false, 0, {}},
      {"capsule side", Round(ShapeKind::Capsule, {0, 0, 10}, 0.5f, 1, 1), {0, 0.8f, 0}, {0, 0, 1}, 100, true, 9.5f, {0, 0, -1}},
      {"capsule cap", Round(ShapeKind::Capsule, {0, 0, 0}, 0.5f, 1, 1), {0, 10, 0}, {0, -1, 0}, 100, true, 8.5f, {0, 1, 0}},
      {"capsule along x", Round(ShapeKind::Capsule, {0, 0, 0}, 0.5f, 2, 0), {-10, 0, 0}, {1, 0, 0}, 100, true, 7.5f, {-1, 0, 0}},
      {"capsule past the cap", Round(ShapeKind::Capsule, {0, 0, 0}, 0.5f, 1, 1), {0, 1.6f, -5}, {0, 0, 1}, 100, false, 0, {}},
      {"capsule turned", Round(ShapeKind::Capsule, {0, 0, 0}, 0.5f, 1, 1, Quaternion::Euler(0, 0, 90)), {-10, 0, 0}, {1, 0, 0},
       100, true, 8.5f, {-1, 0, 0}},
  };
  for (const RayCase& c : cases) {
    const auto hit = IntersectRay(c.shape, c.origin, c.direction, c.maxDistance);
    // Fatal, because the checks below read *hit. Once presence matches the row, an empty hit is an
    // expected miss and the loop moves on.
    ASSERT_EQ(hit.has_value(), c.hits) << c.name;
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
    EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-4f) << c.name;
    EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-4f) << c.name;
    EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-4f) << c.name;
  }
}

struct SweepCase {
  const char* name;
  ShapeGeometry shape;
  Vector3 origin;
  Vector3 direction;
  float radius;
  float maxDistance;
  bool hits;
  float distance;
  Vector3 normal;
};

// The distance is how far the sphere's centre travels, so the plain face stops it at 9 - 0.5 =
// 8.5. At the grazed edge the normal runs from the edge to the centre, (0.3, 0, -0.4) / 0.5 =
// (0.6, 0, -0.8). A sphere that already touches the box at its start gives no hit, and radius 0
// must match the ray's answer of 9.
TEST(ShapeGeometry, SweptSpheresStopWhereTheyFirstTouch) {
  const float s = std::sqrt(0.5f);
  // Grazing an edge at closest distance 0.3 with a sphere of 0.5: it touches 0.4 before the
  // point of closest approach.
  const SweepCase cases[] = {
      {"box face", Box({0, 0, 10}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 0.5f, 100, true, 8.5f, {0, 0, -1}},
      {"box face short", Box({0, 0, 10}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 0.5f, 8.4f, false, 0, {}},
      {"box face off centre", Box({0, 0, 10}, {1, 1, 1}), {0.9f, -0.9f, 0}, {0, 0, 1}, 0.5f, 100, true, 8.5f, {0, 0, -1}},
      {"box edge grazed", Box({0, 0, 10}, {1, 1, 1}), {1.3f, 0, 0}, {0, 0, 1}, 0.5f, 100, true, 8.6f, {0.6f, 0, -0.8f}},
      {"box corner", Box({0, 0, 0}, {1, 1, 1}), {5, 5, 5}, {-1, -1, -1}, 0.5f, 100,
       true, std::sqrt(75.0f) - std::sqrt(3.0f) - 0.5f, {std::sqrt(1 / 3.0f), std::sqrt(1 / 3.0f), std::sqrt(1 / 3.0f)}},
      {"box passed by", Box({0, 0, 10}, {1, 1, 1}), {1.51f, 0, 0}, {0, 0, 1}, 0.5f, 100, false, 0, {}},
      {"box alongside", Box({0, 0, 0}, {10, 1, 10}), {-20, 1.6f, 0}, {1, 0, 0}, 0.5f, 100, false, 0, {}},
      {"box touched at start", Box({0, 0, 0}, {1, 1, 1}), {1.4f, 0, 0}, {1, 0, 0}, 0.5f, 100, false, 0, {}},
      {"turned box face", Box({0, 0, 10}, {1, 1, 1}, Quaternion::Euler(0, 45, 0)), {0.6f, 0, 0}, {0, 0, 1}, 0.5f, 100,
       true, 10.6f - 1.5f * std::sqrt(2.0f), {s, 0, -s}},
      {"turned box edge", Box({0, 0, 10}, {1, 1, 1}, Quaternion::Euler(0, 45, 0)), {0, 0, 0}, {0, 0, 1}, 0.5f, 100,
       true, 9.5f - std::sqrt(2.0f), {0, 0, -1}},
      {"sphere", Round(ShapeKind::Sphere, {0, 5, 0}, 1), {0, 0, 0}, {0, 1, 0}, 0.5f, 100, true, 3.5f, {0, -1, 0}},
      {"capsule side", Round(ShapeKind::Capsule, {0, 0, 10}, 0.5f, 1, 1), {0, 0.8f, 0}, {0, 0, 1}, 0.25f, 100, true, 9.25f, {0, 0, -1}},
      {"no radius is a ray", Box({0, 0, 10}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, 0, 100, true, 9, {0, 0, -1}},
  };
  for (const SweepCase& c : cases) {
    // The corner row's direction {-1, -1, -1} has length sqrt(3); normalising it keeps the
    // expected 8.660 - 1.732 - 0.5 = 6.428 a true length.
    const auto hit = IntersectSweptSphere(c.shape, c.origin, c.direction.Normalized(), c.radius, c.maxDistance);
    ASSERT_EQ(hit.has_value(), c.hits) << c.name;
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.name;
    EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-3f) << c.name;
    EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-3f) << c.name;
    EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-3f) << c.name;
  }
}

struct OverlapCase {
  const char* name;
  ShapeGeometry shape;
  Vector3 center;
  float radius;
  bool overlaps;
};

TEST(ShapeGeometry, SpheresOverlapEachKindOfSolid) {
  const OverlapCase cases[] = {
      {"box face", Box({0, 0, 0}, {1, 1, 1}), {2.9f, 0, 0}, 2, true},
      {"box beyond face", Box({0, 0, 0}, {1, 1, 1}), {3.1f, 0, 0}, 2, false},
      {"box corner", Box({0, 0, 0}, {1, 1, 1}), {2, 2, 2}, 1.8f, true},
      {"box beyond corner", Box({0, 0, 0}, {1, 1, 1}), {2, 2, 2}, 1.7f, false},
      {"turned box", Box({0, 0, 0}, {1, 1, 1}, Quaternion::Euler(0, 45, 0)), {2.3f, 0, 0}, 1, true},
      {"inside box", Box({0, 0, 0}, {5, 5, 5}), {1, 1, 1}, 0.1f, true},
      {"sphere", Round(ShapeKind::Sphere, {0, 0, 0}, 1), {0, 2.9f, 0}, 2, true},
      {"sphere apart", Round(ShapeKind::Sphere, {0, 0, 0}, 1), {0, 3.1f, 0}, 2, false},
      {"capsule end", Round(ShapeKind::Capsule, {0, 0, 0}, 0.5f, 1, 1), {0, 2.4f, 0}, 1, true},
      {"capsule past end", Round(ShapeKind::Capsule, {0, 0, 0}, 0.5f, 1, 1), {0, 2.6f, 0}, 1, false},
      {"capsule side", Round(ShapeKind::Capsule, {0, 0, 0}, 0.5f, 1, 1), {1.4f, 0.9f, 0}, 1, true},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(ShapeOverlapsSphere(c.shape, c.center, c.radius), c.overlaps) << c.name;
  }
}

TEST(ShapeGeometry, ClosestPointsAndContainment) {
  const ShapeGeometry box = Box({0, 0, 0}, {1, 2, 3});
  const Vector3 onFace = ClosestPointOnShape(box, {5, 1, 0});
  EXPECT_NEAR(onFace.x, 1, 1e-5f);
  EXPECT_NEAR(onFace.y, 1, 1e-5f);
  EXPECT_TRUE(ShapeContainsPoint(box, {0.9f, -1.9f, 2.9f}));
  EXPECT_FALSE(ShapeContainsPoint(box, {1.1f, 0, 0}));
  // The core runs along z from -1 to 1. The first point is sqrt(0.16 + 0.04) = 0.447 from its end
  // and so inside the cap; the second is 0.6 away, beyond the radius of 0.5.
  const ShapeGeometry capsule = Round(ShapeKind::Capsule, {0, 0, 0}, 0.5f, 1, 2);
  EXPECT_TRUE(ShapeContainsPoint(capsule, {0.4f, 0, 1.2f}));
  EXPECT_FALSE(ShapeContainsPoint(capsule, {0, 0, 1.6f}));
}

}  // namespace
}  // namespace engine
