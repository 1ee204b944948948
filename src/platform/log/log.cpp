#include "platform/log/log.h"

#include <cstdio>
#include <utility>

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
  LogState& state = State();
  if (!state.sink && level < state.minimum) return;
  WriteAlways(level, message);
}

void Log::WriteAlways(LogLevel level, std::string_view message) {
  LogState& state = State();
  if (state.sink) {
    state.sink(level, message);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
}

void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }
LogLevel Log::MinimumLevel() { return State().minimum; }

Log::Sink Log::SetSink(Sink sink) { return std::exchange(State().sink, std::move(sink)); }

}  // namespace engine
