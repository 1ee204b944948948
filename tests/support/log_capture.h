/*
 * Swaps the log's sink for one that appends to a list, which a test then searches by level and
 * text. Captures may nest if they end in reverse order of creation, since each restores the sink
 * it found.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/log/log.h"

namespace testsupport {

// Collects every log line while it lives, then puts the previous sink back.
class LogCapture {
 public:
  struct Line {
    engine::LogLevel level;
    std::string text;
  };

  LogCapture() {
    previous_ = engine::Log::SetSink(
        [this](engine::LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); });
  }
  // The installed sink holds this object's address, so the object can be neither copied nor moved.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture() { engine::Log::SetSink(std::move(previous_)); }

  // Lines at `minimum` or above that contain every one of `parts`.
  int Count(engine::LogLevel minimum, std::initializer_list<std::string_view> parts) const {
    int count = 0;
    for (const Line& line : lines_) {
      if (line.level < minimum) continue;
      bool all = true;
      // Parts may match in any order: {"b", "a"} counts "a b" but not "b". With no parts, the
      // level alone decides.
      for (std::string_view part : parts) all = all && line.text.find(part) != std::string::npos;
      count += all ? 1 : 0;
    }
    return count;
  }
  // Looks at lines of every level, unlike Count.
  bool Contains(std::string_view text) const {
    for (const Line& line : lines_) {
      if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
  const std::vector<Line>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  engine::Log::Sink previous_;
  std::vector<Line> lines_;
};

}  // namespace testsupport
