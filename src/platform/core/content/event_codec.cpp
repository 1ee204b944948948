/*
 * Turns a listener entry of a file into registry pointers plus an argument, and finds the matching
 * component once objects exist. Target, type, method and argument kind are all checked while the
 * file compiles, so a wrong entry is reported with its place in the file. Argument kinds are
 * compared by their index in the EventArgument variant.
 */
#include "platform/core/content/event_codec.h"

#include <cstdint>

#include "platform/log/log_text.h"

namespace engine {
namespace {

// The cases follow the order of the alternatives in EventArgument; a change there must be made
// here and in ReadArgument too.
const char* KindName(const EventArgument& kind) {
  switch (kind.index()) {
    case 0: return "nothing";
    case 1: return "true or false";
    case 2: return "a whole number";
    case 3: return "a number";
    default: return "a text";
  }
}

EventArgument ReadArgument(const Json& value, const EventArgument& kind, const FieldContext& context) {
  const FieldContext where = context.Nested("argument");
  switch (kind.index()) {
    case 1:
      if (value.is_boolean()) return value.get<bool>();
      break;
    case 2:
      if (!value.is_number_integer()) break;
      // The range is checked before the conversion, because get<int> would narrow 3000000000
      // without an error.
      CheckRange(value, where, INT32_MIN, INT32_MAX);
      return value.get<int>();
    case 3:
      if (!value.is_number()) break;
      return ReadFloat(value, where);
    case 4:
      if (value.is_string()) return value.get<std::string>();
      break;
    default:
      where.Fail("this method takes no value");
  }
  where.Fail(std::string("expected ") + KindName(kind));
}

}  // namespace

CompiledListener CompileListener(const Json& entry, const FieldContext& context, const EventArgument& eventArgument) {
  if (!entry.is_object()) context.Fail("expected {\"target\": id, \"call\": \"Type.Method\"}");
  for (const auto& [key, value] : entry.items()) {
    if (key != "target" && key != "call" && key != "argument") context.Fail("unknown key \"" + EscapeForLog(key) + "\"");
  }
  const auto target = entry.find("target");
  const auto call = entry.find("call");
  if (target == entry.end() || call == entry.end() || !call->is_string()) {
    context.Fail("expected {\"target\": id, \"call\": \"Type.Method\"}");
  }
  const ReferenceTarget& reference = FindReference(*target, context.Nested("target"));
  const std::string text = call->get<std::string>();
  // Splits at the first dot: "Door.Open" gives "Door" and "Open", while "A.B.C" gives "A" and
  // "B.C".
  const size_t dot = text.find('.');
  if (dot == std::string::npos) context.Nested("call").Fail("expected \"Type.Method\", got \"" + EscapeForLog(text) + "\"");
  const std::string typeName = text.substr(0, dot);
  const std::string methodName = text.substr(dot + 1);

  CompiledListener listener;
  listener.id = reference.id;
  for (const ComponentType* type : reference.componentTypes) {
    if (type->name == typeName) listener.type = type;
  }
  if (!listener.type) context.Nested("call").Fail("the target has no component \"" + EscapeForLog(typeName) + "\"");
  // This points into the type's methods vector, which may move when it grows, so methods have to
  // be registered before files are compiled.
  listener.method = listener.type->FindMethod(methodName);
  if (!listener.method) context.Nested("call").Fail("\"" + EscapeForLog(typeName) + "\" has no method \"" + EscapeForLog(methodName) + "\" for events");

  const EventArgument& wanted = listener.method->parameter;
  if (const auto argument = entry.find("argument"); argument != entry.end()) {
    listener.argument = ReadArgument(*argument, wanted, context);
    // Without a fixed argument the kinds must be equal: an int event does not feed a float method.
    // A method that takes nothing fits every event, since its call ignores the value.
    listener.fixedArgument = true;
  } else if (wanted.index() != 0 && wanted.index() != eventArgument.index()) {
    context.Nested("call").Fail(std::string("the method takes ") + KindName(wanted) + " but the event passes " +
                                KindName(eventArgument) + "; give an \"argument\"");
  }
  return listener;
}

// Compares exact dynamic types, so a component derived from the wanted type is not a match. With
// several of the same type the first one is returned; null means there is none.
Component* FindComponentOfType(GameObject& object, const ComponentType& type) {
  for (const auto& component : object.components()) {
    if (typeid(*component) == typeid(*type.prototype)) return component.get();
  }
  return nullptr;
}

}  // namespace engine
