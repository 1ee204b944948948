#include "platform/render/gl/gl_api.h"

namespace engine {

bool GlApi::Load(const std::function<void*(const char*)>& lookup, std::string* error) {
#define ROTORBRAWL_GL_LOAD(type, name)                                     \
  name = reinterpret_cast<type>(lookup("gl" #name));                       \
  if (!name) {                                                             \
    if (error) *error = "OpenGL function gl" #name " is missing";          \
    return false;                                                          \
  }
  ROTORBRAWL_GL_FUNCTIONS(ROTORBRAWL_GL_LOAD)
#undef ROTORBRAWL_GL_LOAD
  return true;
}

}  // namespace engine
