#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The graphics quality levels, in the order the options list shows them.
enum class QualityLevel : uint8_t { Low, Medium, High, Ultra };
inline constexpr int kQualityLevelCount = 4;
// What a new install starts with.
inline constexpr QualityLevel kDefaultQualityLevel = QualityLevel::Medium;

struct QualitySettings {
  int msaaSamples = 0;      // 0: no multisampling
  int shadowMapSize = 0;    // 0: no sun shadows
  int shadowTaps = 1;       // depth comparisons per shaded pixel: 1 (filtered), 4 or 9
  bool bloom = false;       // glow around bright and emissive pixels
  bool wideBloom = false;   // a second, wider glow
  bool reflections = false; // smooth surfaces mirror the sky
  float particleShare = 1;  // fraction of particles effects emit
  int meshDetail = 1;       // tessellation of round shapes
  float renderScale = 1;    // the 3D view's resolution against the window's; the UI stays sharp
  // The same with the screen split between players, whose views are each a part of it.
  float splitScreenScale = 1;
};

QualitySettings SettingsForQuality(QualityLevel level);
const char* QualityLevelName(QualityLevel level);
std::vector<std::string> QualityLevelNames();
// Clamps out-of-range numbers to the nearest level.
QualityLevel QualityLevelFromIndex(int index);
// The level of that name, in any letter case ("low", "Ultra"); none for another name.
std::optional<QualityLevel> QualityLevelFromName(std::string_view name);

}  // namespace engine
