#pragma once

#include <string>
#include <unordered_map>

#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/render/gl/gl_api.h"
#include "platform/base/result.h"

namespace engine {

// A linked shader program with its uniform locations looked up once by name.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // `common` is pasted after the version line of both stages.
  Result<void> Build(const GlApi& gl, const std::string& name, const char* common, const char* vertex,
                     const char* fragment);
  bool valid() const { return program_ != 0; }
  void Use() const;

  void Set(const char* uniform, int value) const;
  void Set(const char* uniform, float value) const;
  void Set(const char* uniform, float x, float y) const;
  void Set(const char* uniform, const Vector3& value) const;
  void Set(const char* uniform, const Color& rgb) const;  // alpha ignored
  void Set4(const char* uniform, const Color& rgba) const;
  void Set(const char* uniform, const Matrix4x4& value) const;

 private:
  GLint Location(const char* uniform) const;

  const GlApi* gl_ = nullptr;
  GLuint program_ = 0;
  mutable std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine
