/*
 * Compiles a vertex and a fragment stage, links them and sets uniforms by name. Build comes first,
 * since Use and the setters go through the gl_ pointer it stores. Use must precede the setters,
 * because GL writes uniforms to the program in use. Locations are cached per program as they are
 * first asked for.
 */
#include "platform/render/gl/gl_program.h"

#include <vector>

namespace engine {
namespace {

constexpr const char* kVersion = "#version 330 core\n";

GLuint CompileStage(const GlApi& gl, GLenum stage, const char* common, const char* body, std::string* log) {
  const GLuint shader = gl.CreateShader(stage);
  // GL joins the three strings; the version line leads because GLSL allows only comments and white
  // space before it. Passing null for the lengths means that each string is NUL-terminated.
  const char* parts[3] = {kVersion, common ? common : "", body};
  gl.ShaderSource(shader, 3, parts, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminator. Keeping at least one zeroed byte makes a
    // missing log read as an empty string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1));
    gl.GetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    *log = text.data();
    gl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  // gl_ is null if Build never ran.
  if (gl_ && program_) gl_->DeleteProgram(program_);
}

Result<void> GlProgram::Build(const GlApi& gl, const std::string& name, const char* common, const char* vertex,
                              const char* fragment) {
  gl_ = &gl;
  std::string log;
  const GLuint vs = CompileStage(gl, GL_VERTEX_SHADER, common, vertex, &log);
  if (!vs) return Error("Shader " + name + " (vertex) does not compile: " + log);
  const GLuint fs = CompileStage(gl, GL_FRAGMENT_SHADER, common, fragment, &log);
  if (!fs) {
    gl.DeleteShader(vs);
    return Error("Shader " + name + " (fragment) does not compile: " + log);
  }
  program_ = gl.CreateProgram();
  gl.AttachShader(program_, vs);
  gl.AttachShader(program_, fs);
  gl.LinkProgram(program_);
  // An attached shader is only marked for deletion here and goes away with the program.
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = 0;
  gl.GetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::vector<char> text(4096);
    gl.GetProgramInfoLog(program_, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return Error("Shader " + name + " does not link: " + std::string(text.data()));
  }
  return {};
}

void GlProgram::Use() const { gl_->UseProgram(program_); }

GLint GlProgram::Location(const char* uniform) const {
  auto it = locations_.find(uniform);
  // A name the program does not use is cached as -1 too; GL ignores writes to that location, so
  // such a Set has no effect.
  if (it == locations_.end()) it = locations_.emplace(uniform, gl_->GetUniformLocation(program_, uniform)).first;
  return it->second;
}

void GlProgram::Set(const char* uniform, int value) const { gl_->Uniform1i(Location(uniform), value); }
void GlProgram::Set(const char* uniform, float value) const { gl_->Uniform1f(Location(uniform), value); }
void GlProgram::Set(const char* uniform, float x, float y) const { gl_->Uniform2f(Location(uniform), x, y); }
void GlProgram::Set(const char* uniform, const Vector3& v) const { gl_->Uniform3f(Location(uniform), v.x, v.y, v.z); }
void GlProgram::Set(const char* uniform, const Color& c) const { gl_->Uniform3f(Location(uniform), c.r, c.g, c.b); }
void GlProgram::Set4(const char* uniform, const Color& c) const { gl_->Uniform4f(Location(uniform), c.r, c.g, c.b, c.a); }
void GlProgram::Set(const char* uniform, const Matrix4x4& m) const {
  // GL_FALSE makes GL read the 16 floats column by column.
  gl_->UniformMatrix4fv(Location(uniform), 1, GL_FALSE, m.m.data());
}

}  // namespace engine
