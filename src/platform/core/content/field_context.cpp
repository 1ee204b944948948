#include "platform/core/content/field_context.h"

namespace engine {

std::string FieldContext::Where() const {
  std::string where = file;
  if (!object.empty()) where += ": object \"" + object + "\"";
  if (!component.empty()) where += ": component \"" + component + "\"";
  if (!field.empty()) where += ": field \"" + field + "\"";
  return where;
}

void FieldContext::Fail(std::string_view problem) const { throw ContentError(Where() + ": " + std::string(problem)); }

FieldContext FieldContext::Nested(std::string_view part) const {
  FieldContext nested = *this;
  if (part.starts_with('[')) {
    nested.field += std::string(part);
  } else {
    nested.field += (nested.field.empty() ? "" : ".") + std::string(part);
  }
  return nested;
}

}  // namespace engine
