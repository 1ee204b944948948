/*
 * Reads the physics settings into a record and, as a separate step, applies that record to a
 * world. Layer names are turned into layer numbers while the data is compiled, so a wrong name is
 * reported at its place in the list and applying works with numbers alone.
 */
#include "platform/physics/physics_settings.h"

#include "platform/core/content/asset_library.h"
#include "platform/core/content/data_file.h"
#include "platform/log/log_text.h"
#include "platform/physics/physics_world.h"

namespace engine {
namespace {

constexpr const char* kFile = "physics.json";

int ReadLayerName(const Json& value, const FieldContext& context) {
  if (!value.is_string()) context.Fail("expected a layer name");
  // Without an asset library no name can be looked up, so -1 leads to the failure below.
  const int layer = context.assets ? LayerFromName(*context.assets, value.get<std::string>()) : -1;
  if (layer < 0) context.Fail("unknown layer \"" + EscapeForLog(value.get<std::string>()) + "\"");
  return layer;
}

Apply<PhysicsSettings> CompileLayerPairs(const Json& value, const FieldContext& context) {
  if (!value.is_array()) context.Fail("expected a list of pairs of layer names");
  std::vector<std::pair<int, int>> pairs;
  for (size_t i = 0; i < value.size(); ++i) {
    // Contexts nest by index: a bad second name in the third pair is reported under [2], then [1].
    const FieldContext pairContext = context.Nested("[" + std::to_string(i) + "]");
    const Json& pair = value[i];
    if (!pair.is_array() || pair.size() != 2) pairContext.Fail("expected a pair of layer names");
    const int first = ReadLayerName(pair[0], pairContext.Nested("[0]"));
    const int second = ReadLayerName(pair[1], pairContext.Nested("[1]"));
    pairs.emplace_back(first, second);
  }
  // The lambda holds its own copy of the pairs, since it outlives this call; it replaces the list
  // in the settings.
  return [pairs](PhysicsSettings& settings, InstanceContext&) { settings.ignoredLayerPairs = pairs; };
}

DataFormat<PhysicsSettings> Format() {
  DataFormat<PhysicsSettings> format;
  format.fields
      .AddSetter<Vector3>("gravity", [](PhysicsSettings& settings, const Vector3& gravity) { settings.gravity = gravity; })
      .AddCompiled("ignoreLayerCollisions", CompileLayerPairs);
  return format;
}

}  // namespace

Result<PhysicsSettings> LoadPhysicsSettings(AssetLibrary& assets) { return ReadRecordFile(assets, kFile, Format()); }

void ApplyPhysicsSettings(const PhysicsSettings& settings, PhysicsWorld& world) {
  // With no gravity given, the world keeps its own. Pairs are only added: those ignored earlier
  // stay ignored.
  if (settings.gravity) world.SetGravity(*settings.gravity);
  for (const auto& [a, b] : settings.ignoredLayerPairs) world.IgnoreLayerCollision(a, b);
}

}  // namespace engine
