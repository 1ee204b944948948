/*
 * Resolves the OpenGL functions at run time: Load expands the shared list into one lookup and null
 * check per entry, stopping at the first missing.
 */
#include "platform/render/gl/gl_api.h"

namespace engine {

Result<void> GlApi::Load(const std::function<void*(const char*)>& lookup) {
#define ROTORBRAWL_GL_LOAD(type, name)                                          \
  name = reinterpret_cast<type>(lookup("gl" #name));                            \
  if (!name) return Error("OpenGL function gl" #name " is missing");
  ROTORBRAWL_GL_FUNCTIONS(ROTORBRAWL_GL_LOAD)
#undef ROTORBRAWL_GL_LOAD
  return {};
}

}  // namespace engine
