/*
 * Builds the unit shapes as indexed triangle meshes. Each shape function adds vertices to a
 * MeshBuilder, keeps the indices it returns and joins them into triangles or quads. Winding is
 * settled centrally from the vertex normals, so shape code must supply outward normals but need
 * not care which way round it lists corners. The round shapes describe a profile that Revolve
 * sweeps about y, and flat ends are added as separate discs.
 */
#include "platform/render/primitive_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Collects one mesh. Vertices are never merged: corners that need different normals are added once
// per normal, and smooth surfaces share indices instead.
class MeshBuilder {
 public:
  uint32_t Vertex(const Vector3& position, const Vector3& normal) {
    mesh_.vertices.push_back({position, normal.Normalized()});
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
  }

  // Adds the triangle wound so that it faces along the normals of its corners.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    // These references stay valid because only the index list grows in this method.
    const MeshVertex& va = mesh_.vertices[a];
    const MeshVertex& vb = mesh_.vertices[b];
    const MeshVertex& vc = mesh_.vertices[c];
    const Vector3 face = Cross(vb.position - va.position, vc.position - va.position);
    const Vector3 normal = va.normal + vb.normal + vc.normal;
    // A negative dot product means the corners run the wrong way round, and exchanging two of them
    // reverses the face. A triangle without area gives 0 and is kept as listed.
    if (Dot(face, normal) < 0.0f) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }

  // The corners must follow the outline in order, because the quad is split along the a-c
  // diagonal; a crossed order would make the halves overlap.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // Moves the mesh out, so this is the last call on a builder.
  MeshData Take() { return std::move(mesh_); }

 private:
  MeshData mesh_;
};

MeshData Box() {
  MeshBuilder b;
  const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
  for (int axis = 0; axis < 3; ++axis) {
    for (const float sign : {1.0f, -1.0f}) {
      // u and v do not change with the sign, so opposite faces list their corners in the same
      // order and Triangle turns one of them round. Four vertices per face, 24 in all, keep the
      // edges hard.
      const Vector3 n = axes[axis] * sign;
      const Vector3 u = axes[(axis + 1) % 3];
      const Vector3 v = axes[(axis + 2) % 3];
      const Vector3 c = n * 0.5f;
      // C++ may evaluate these Vertex calls in any order. Each index still reaches its own corner,
      // so only the storage order can differ.
      b.Quad(b.Vertex(c - u * 0.5f - v * 0.5f, n), b.Vertex(c + u * 0.5f - v * 0.5f, n),
             b.Vertex(c + u * 0.5f + v * 0.5f, n), b.Vertex(c - u * 0.5f + v * 0.5f, n));
    }
  }
  return b.Take();
}

// Serves for normals too, with the radial part passed as the radius and the vertical part as y.
Vector3 OnCircle(float angle, float radius, float y) {
  return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// A surface of revolution about y through the profile points (radius, height), with smooth
// normals given per profile point.
struct ProfilePoint {
  float radius;
  float y;
  float normal_radial;
  float normal_y;
};

// Turns each profile point into a ring of vertices and joins it to the ring before. Needs at least
// one segment, since the angle divides by that number.
void Revolve(MeshBuilder& b, const std::vector<ProfilePoint>& profile, int segments) {
  std::vector<uint32_t> previous;
  for (size_t p = 0; p < profile.size(); ++p) {
    std::vector<uint32_t> ring;
    // The last vertex repeats the first position, so a ring of 24 segments has 25 vertices and
    // `ring[i + 1]` needs no wrap-around.
    for (int s = 0; s <= segments; ++s) {
      const float angle = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const ProfilePoint& q = profile[p];
      const Vector3 normal = OnCircle(angle, q.normal_radial, q.normal_y);
      ring.push_back(b.Vertex(OnCircle(angle, q.radius, q.y), normal));
    }
    if (!previous.empty()) {
      for (int s = 0; s < segments; ++s) {
        const size_t i = static_cast<size_t>(s);
        // At a pole the whole ring lies on one point, so one triangle per segment is enough. The
        // test is exact: profiles must give a pole a radius of exactly 0, or thin quads appear
        // there.
        if (profile[p - 1].radius == 0.0f) {
          b.Triangle(previous[i], ring[i], ring[i + 1]);
        } else if (profile[p].radius == 0.0f) {
          b.Triangle(previous[i], ring[i], previous[i + 1]);
        } else {
          b.Quad(previous[i], ring[i], ring[i + 1], previous[i + 1]);
        }
      }
    }
    previous = std::move(ring);
  }
}

// Adds its own rim vertices instead of reusing the side's, so the flat normal leaves a hard edge.
// `facing` is 1 or -1 and decides the winding through that normal.
void Disc(MeshBuilder& b, float y, float radius, float facing, int segments) {
  const Vector3 normal{0.0f, facing, 0.0f};
  const uint32_t centre = b.Vertex({0.0f, y, 0.0f}, normal);
  std::vector<uint32_t> rim;
  for (int s = 0; s <= segments; ++s) {
    rim.push_back(b.Vertex(OnCircle(2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments), radius, y), normal));
  }
  for (int s = 0; s < segments; ++s) b.Triangle(centre, rim[static_cast<size_t>(s)], rim[static_cast<size_t>(s) + 1]);
}

// Hemisphere rings of a sphere of `radius` centred at height `centre_y`, from the pole
// (`upper` chooses which) to the equator.
void AppendHemisphere(std::vector<ProfilePoint>& profile, float radius, float centre_y, bool upper, int rings) {
  for (int r = 0; r <= rings; ++r) {
    const float t = static_cast<float>(r) / static_cast<float>(rings);
    // From the bottom pole upwards: the lower hemisphere runs -90° → 0°, the upper 0° → 90°.
    const float latitude = upper ? t * 0.5f * kPi : (t - 1.0f) * 0.5f * kPi;
    const float c = std::cos(latitude), s = std::sin(latitude);
    // In floating point the cosine at 90° can miss 0 by a tiny amount, so it is snapped for the
    // exact pole test in Revolve.
    profile.push_back({radius * (std::fabs(c) < 1e-6f ? 0.0f : c), centre_y + radius * s, c, s});
  }
}

MeshData Sphere(int segments, int rings) {
  MeshBuilder b;
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    // With 16 rings, r = 4 gives (0.25 - 0.5) * 180° = -45° and r = 8 the equator.
    const float latitude = (static_cast<float>(r) / static_cast<float>(rings) - 0.5f) * kPi;
    const float c = std::cos(latitude), s = std::sin(latitude);
    profile.push_back({r == 0 || r == rings ? 0.0f : 0.5f * c, 0.5f * s, c, s});
  }
  Revolve(b, profile, segments);
  return b.Take();
}

MeshData Cylinder(int segments) {
  MeshBuilder b;
  Revolve(b, {{0.5f, -1.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.0f}}, segments);
  Disc(b, 1.0f, 0.5f, 1.0f, segments);
  Disc(b, -1.0f, 0.5f, -1.0f, segments);
  return b.Take();
}

MeshData Capsule(int segments, int rings) {
  MeshBuilder b;
  std::vector<ProfilePoint> profile;
  AppendHemisphere(profile, 0.5f, -0.5f, false, rings);
  // The lower half ends at y = -0.5 and the upper starts at y = 0.5, both with radius 0.5, so
  // Revolve joins these two rings into the straight side.
  AppendHemisphere(profile, 0.5f, 0.5f, true, rings);
  Revolve(b, profile, segments);
  return b.Take();
}

MeshData Cone(int segments) {
  MeshBuilder b;
  // Slant normal of a cone with radius 0.5 and height 1: (1, 0.5) normalised.
  const float nr = 1.0f / std::sqrt(1.25f), ny = 0.5f / std::sqrt(1.25f);
  // The tip is a ring of coincident vertices, each with the slant normal of its own angle, so
  // shading stays correct up to the point.
  Revolve(b, {{0.5f, -0.5f, nr, ny}, {0.0f, 0.5f, nr, ny}}, segments);
  Disc(b, -0.5f, 0.5f, -1.0f, segments);
  return b.Take();
}

MeshData Plane() {
  // Subdivided so that per-vertex fog and light stay smooth over the large ground.
  MeshBuilder b;
  constexpr int kCells = 10;
  std::vector<uint32_t> grid;
  for (int z = 0; z <= kCells; ++z) {
    for (int x = 0; x <= kCells; ++x) {
      grid.push_back(b.Vertex({static_cast<float>(x) - 5.0f, 0.0f, static_cast<float>(z) - 5.0f}, Vector3::Up()));
    }
  }
  // Rows of 11 vertices follow one another along z: at(3, 2) is 2 * 11 + 3 = 25.
  const auto at = [&grid](int x, int z) { return grid[static_cast<size_t>(z * (kCells + 1) + x)]; };
  for (int z = 0; z < kCells; ++z) {
    for (int x = 0; x < kCells; ++x) b.Quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
  }
  return b.Take();
}

MeshData Quad() {
  MeshBuilder b;
  const Vector3 n = Vector3::Back();
  b.Quad(b.Vertex({-0.5f, -0.5f, 0.0f}, n), b.Vertex({0.5f, -0.5f, 0.0f}, n), b.Vertex({0.5f, 0.5f, 0.0f}, n),
         b.Vertex({-0.5f, 0.5f, 0.0f}, n));
  return b.Take();
}

}  // namespace

MeshData BuildPrimitiveMesh(PrimitiveShape shape, int detail) {
  // Zero or negative detail counts as 1, which keeps the segment and ring counts above zero for
  // the divisions.
  const int d = std::max(1, detail);
  switch (shape) {
    case PrimitiveShape::Box: return Box();
    case PrimitiveShape::Sphere: return Sphere(24 * d, 16 * d);
    case PrimitiveShape::Cylinder: return Cylinder(24 * d);
    case PrimitiveShape::Capsule: return Capsule(24 * d, 8 * d);
    case PrimitiveShape::Cone: return Cone(24 * d);
    case PrimitiveShape::Plane: return Plane();
    case PrimitiveShape::Quad: return Quad();
  }
  return Box();
}

}  // namespace engine
