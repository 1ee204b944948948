/*
 * Turns a quality level into concrete render settings, and converts levels to and from names and
 * list indices. The conversions treat the levels as consecutive values from 0 up to
 * kQualityLevelCount - 1, so the enum, that count and QualityLevelName must change together.
 */
#include "platform/render/quality.h"

#include <algorithm>
#include <cctype>

namespace engine {

// Each case sets only what differs from the defaults in QualitySettings. Low therefore keeps
// shadows, bloom and multisampling off, and changing a default there also changes the levels that
// don't override it.
QualitySettings SettingsForQuality(QualityLevel level) {
  QualitySettings q;
  switch (level) {
    case QualityLevel::Low:
      q.particleShare = 0.5f;
      q.renderScale = q.splitScreenScale = 0.6f;
      break;
    case QualityLevel::Medium:
      q.shadowMapSize = 1536;
      q.shadowTaps = 1;
      q.bloom = true;
      q.particleShare = 0.75f;
      q.renderScale = 0.75f;
      q.splitScreenScale = 0.65f;
      break;
    case QualityLevel::High:
      q.msaaSamples = 4;
      q.shadowMapSize = 2048;
      q.shadowTaps = 4;
      q.bloom = q.wideBloom = q.reflections = true;
      break;
    case QualityLevel::Ultra:
      q.msaaSamples = 8;
      q.shadowMapSize = 4096;
      q.shadowTaps = 9;
      q.bloom = q.wideBloom = q.reflections = true;
      q.meshDetail = 2;
      break;
  }
  return q;
}

const char* QualityLevelName(QualityLevel level) {
  switch (level) {
    case QualityLevel::Low: return "Low";
    case QualityLevel::Medium: return "Medium";
    case QualityLevel::High: return "High";
    case QualityLevel::Ultra: return "Ultra";
  }
  return "?";
}

std::vector<std::string> QualityLevelNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kQualityLevelCount; ++i) names.emplace_back(QualityLevelName(static_cast<QualityLevel>(i)));
  return names;
}

QualityLevel QualityLevelFromIndex(int index) {
  return static_cast<QualityLevel>(std::clamp(index, 0, kQualityLevelCount - 1));
}

std::optional<QualityLevel> QualityLevelFromName(std::string_view name) {
  for (int i = 0; i < kQualityLevelCount; ++i) {
    const auto level = static_cast<QualityLevel>(i);
    const std::string_view known = QualityLevelName(level);
    // Sizes are compared first because this form of std::equal reads as many characters from
    // `name` as `known` has.
    const bool same = known.size() == name.size() &&
                      std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                        // std::tolower is undefined for negative values, which a plain char can
                        // hold for non-ASCII bytes.
                        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                      });
    if (same) return level;
  }
  return std::nullopt;
}

}  // namespace engine
