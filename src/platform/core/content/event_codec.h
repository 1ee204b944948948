/*
 * Lets an event field be filled from a JSON list of listeners. Compiling resolves each entry to a
 * type, a method and an argument; applying the result to a built object looks up the target in
 * that instance and adds a callback to the event. The callbacks keep a raw method pointer, so the
 * component registry must outlive the events.
 */
#pragma once

#include <string>
#include <utility>

#include "platform/core/content/component_registry.h"

namespace engine {

// Holds an id, not an object, because one compiled listener serves every instance built from the
// file.
struct CompiledListener {
  std::string id;
  const ComponentType* type = nullptr;
  const ComponentMethod* method = nullptr;
  bool fixedArgument = false;
  EventArgument argument;
};

// Checks one listener entry {"target": id, "call": "Type.Method", "argument": value}.
// `eventArgument` is the kind of value the event itself passes (std::monostate for none).
CompiledListener CompileListener(const Json& entry, const FieldContext& context, const EventArgument& eventArgument);
Component* FindComponentOfType(GameObject& object, const ComponentType& type);

template <class... Args>
struct FieldCodec<Event<Args...>> {
  static_assert(sizeof...(Args) <= 1, "events pass at most one value");

  static EventArgument EventKind() {
    if constexpr (sizeof...(Args) == 0) {
      return std::monostate{};
    } else {
      // Only the kind matters here, the value being a default one; decay makes const std::string&
      // count as std::string.
      return EventArgument(std::in_place_type<std::decay_t<Args>...>);
    }
  }

  static Apply<Event<Args...>> Compile(const Json& value, const FieldContext& context) {
    if (!value.is_array()) context.Fail("expected a list of listeners");
    std::vector<CompiledListener> listeners;
    for (size_t i = 0; i < value.size(); ++i) {
      listeners.push_back(CompileListener(value[i], context.Nested("[" + std::to_string(i) + "]"), EventKind()));
    }
    return [listeners = std::move(listeners)](Event<Args...>& event, InstanceContext& instance) {
      // Listeners are appended, so those the event already has stay.
      for (const CompiledListener& listener : listeners) {
        GameObject* object = instance.Find(listener.id);
        // The handle is what lets the callback notice later that the component is gone; a target
        // not found now gives an empty handle and a callback that does nothing.
        Handle<Component> target = object ? FindComponentOfType(*object, *listener.type) : nullptr;
        const ComponentMethod* method = listener.method;
        const bool fixed = listener.fixedArgument;
        const EventArgument argument = listener.argument;
        event.AddListener([target, method, fixed, argument](Args... args) {
          Component* component = target.get();
          if (!component) return;
          // An event without a value passes the stored argument, which is std::monostate unless
          // the file fixed one.
          if (fixed || sizeof...(Args) == 0) {
            method->call(*component, argument);
          } else {
            method->call(*component, EventArgument(args...));
          }
        });
      }
    };
  }
};

}  // namespace engine
