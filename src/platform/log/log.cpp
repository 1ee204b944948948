#include "platform/log/log.h"

#include <cstdio>
#include <limits>
#include <utility>

#include "platform/log/log_text.h"

namespace engine {
namespace {

struct LogState {
  LogLevel minimum = LogLevel::Info;
  Log::Sink sink;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  // Outside text is escaped where it is quoted; a line that still carries a raw control
  // character or broken UTF-8 is escaped whole, so nothing can split or recolour it.
  std::string escaped;
  if (NeedsEscapingForLog(message)) {
    escaped = EscapeForLog(message, std::numeric_limits<std::size_t>::max());
    message = escaped;
  }
  LogState& state = State();
  if (state.sink) {
    state.sink(level, message);
    return;
  }
  if (level < state.minimum) return;
  std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
}

void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }
LogLevel Log::MinimumLevel() { return State().minimum; }

Log::Sink Log::SetSink(Sink sink) { return std::exchange(State().sink, std::move(sink)); }

}  // namespace engine
