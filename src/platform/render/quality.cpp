#include "platform/render/quality.h"

#include <algorithm>

namespace engine {

QualitySettings SettingsForQuality(QualityLevel level) {
  switch (level) {
    case QualityLevel::Low: return {0, 0, false, 0.5f, 1};
    case QualityLevel::Medium: return {2, 1024, true, 0.75f, 1};
    case QualityLevel::High: return {4, 2048, true, 1.0f, 1};
    case QualityLevel::Ultra: return {8, 4096, true, 1.0f, 2};
  }
  return {};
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

}  // namespace engine
