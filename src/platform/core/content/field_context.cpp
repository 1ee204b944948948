/*
 * Builds the location text for content errors and derives contexts for deeper values, so a failure
 * far inside a file still names the place it was read.
 */
#include "platform/core/content/field_context.h"

#include "platform/log/log_text.h"

namespace engine {

std::string FieldContext::Where() const {
  // Object, component and field names come from the file and go into log lines.
  std::string where = EscapeForLog(file);
  if (!object.empty()) where += ": object \"" + EscapeForLog(object) + "\"";
  if (!component.empty()) where += ": component \"" + EscapeForLog(component) + "\"";
  if (!field.empty()) where += ": field \"" + EscapeForLog(field) + "\"";
  return where;
}

void FieldContext::Fail(std::string_view problem) const { throw ContentError(Where() + ": " + std::string(problem)); }

FieldContext FieldContext::Nested(std::string_view part) const {
  FieldContext nested = *this;
  // An index attaches directly, a name after a dot: from "items", "[2]" and then "name" give
  // "items[2].name".
  if (part.starts_with('[')) {
    nested.field += std::string(part);
  } else {
    nested.field += (nested.field.empty() ? "" : ".") + std::string(part);
  }
  return nested;
}

}  // namespace engine
