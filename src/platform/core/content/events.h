#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/handle.h"

namespace engine {

// A value handed to a listener: nothing, or one of the kinds controls report.
using EventArgument = std::variant<std::monostate, bool, int, float, std::string>;

// A list of listeners, like a button's "on click". Listeners come from the file that built the
// object (a named method of a component, with a fixed or the event's own argument) or from
// code. A listener whose component is gone is skipped.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    // A copy: a listener may change the list (a button that rebinds itself).
    const auto listeners = listeners_;
    for (const auto& listener : listeners) listener(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
