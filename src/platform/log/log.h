#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The platform log. Messages go to standard error unless a sink is installed (tests capture
// them that way). Play always carries on after a message.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);
  // Written whatever the minimum level, for the few messages that must always be seen.
  static void WriteAlways(LogLevel level, std::string_view message);

  static void SetMinimumLevel(LogLevel level);
  static LogLevel MinimumLevel();
  // Returns the sink that was installed before, so a scope can put it back.
  static Sink SetSink(Sink sink);
};

const char* LogLevelName(LogLevel level);

}  // namespace engine
