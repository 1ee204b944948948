#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The graphics quality levels, in the order the options list shows them.
enum class QualityLevel : uint8_t { Low, Medium, High, Ultra };
inline constexpr int kQualityLevelCount = 4;

struct QualitySettings {
  int msaaSamples = 0;      // 0: no multisampling
  int shadowMapSize = 0;    // 0: no sun shadows
  bool bloom = false;       // glow around bright and emissive pixels
  float particleShare = 1;  // fraction of particles effects emit
  int meshDetail = 1;       // tessellation of round shapes
};

QualitySettings SettingsForQuality(QualityLevel level);
const char* QualityLevelName(QualityLevel level);
std::vector<std::string> QualityLevelNames();
// Clamps out-of-range numbers to the nearest level.
QualityLevel QualityLevelFromIndex(int index);

}  // namespace engine
