/*
 * Keeps the OpenGL functions in one list and turns it into a struct of function pointers.
 * ROTORBRAWL_GL_FUNCTIONS takes the name of another macro and applies it to each pair of pointer
 * type and function name. GlApi passes a macro that declares a member, and the definition of Load
 * passes one that looks the function up and stores it. Since both expand the same list, a member
 * cannot be declared and then forgotten in loading, and a new function needs just one new entry.
 * Load must succeed before the pointers are called.
 */
#pragma once

#include <GL/glcorearb.h>

#include <functional>
#include <string>
#include "platform/base/result.h"

namespace engine {

// The OpenGL 3.3 core entry points the renderer uses, loaded from the context's driver.
#define ROTORBRAWL_GL_FUNCTIONS(X)                                        \
  X(PFNGLGETSTRINGPROC, GetString)                                        \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                    \
  X(PFNGLGETERRORPROC, GetError)                                          \
  X(PFNGLENABLEPROC, Enable)                                              \
  X(PFNGLDISABLEPROC, Disable)                                            \
  X(PFNGLVIEWPORTPROC, Viewport)                                          \
  X(PFNGLSCISSORPROC, Scissor)                                            \
  X(PFNGLCLEARPROC, Clear)                                                \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                      \
  X(PFNGLCLEARDEPTHPROC, ClearDepth)                                      \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                        \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                        \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                                        \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                        \
  X(PFNGLCULLFACEPROC, CullFace)                                          \
  X(PFNGLFRONTFACEPROC, FrontFace)                                        \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                      \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                    \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                                      \
  X(PFNGLFINISHPROC, Finish)                                              \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                      \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                      \
  X(PFNGLBUFFERDATAPROC, BufferData)                                      \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                            \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                      \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                            \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)            \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                    \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                    \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                      \
  X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)                    \
  X(PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC, DrawElementsInstancedBaseVertex) \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                    \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                              \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                    \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                      \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                \
  X(PFNGLTEXBUFFERPROC, TexBuffer)                                        \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                            \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                      \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                            \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                  \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)            \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)              \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                            \
  X(PFNGLDRAWBUFFERPROC, DrawBuffer)                                      \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                          \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                    \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                          \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
  X(PFNGLCREATESHADERPROC, CreateShader)                                  \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                  \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                    \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                          \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                  \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                  \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                    \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                  \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                        \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                      \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                      \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                        \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                        \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                        \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                                        \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                        \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)

// Holds one pointer per list entry, named without the usual gl prefix; Load puts the prefix back,
// so the member Clear is looked up as "glClear". If a lookup fails, the entries before it are
// already filled while that one is null and the later ones keep their former values, so the struct
// is not ready for use after an error. It owns no OpenGL objects: copying it copies the pointers,
// and destroying it releases nothing in the driver.
struct GlApi {
// Turns a pair into a declaration: (PFNGLCLEARPROC, Clear) becomes "PFNGLCLEARPROC Clear =
// nullptr;". The semicolon belongs to the macro because the list puts no separator between its
// entries. This helper is undefined right after use so that it does not reach the files that
// include this header, whereas the list macro stays defined because Load's definition expands it
// again.
#define ROTORBRAWL_GL_MEMBER(type, name) type name = nullptr;
  // Declares the members in list order, which is also the order in which Load resolves them and so
  // decides which missing function is reported first. The type in a pair must be the one that
  // belongs to the named function: Load casts an untyped pointer to it, so the compiler cannot
  // notice a mismatch.
  ROTORBRAWL_GL_FUNCTIONS(ROTORBRAWL_GL_MEMBER)
#undef ROTORBRAWL_GL_MEMBER

  // Fills every entry; false with the first missing name in `error`.
  Result<void> Load(const std::function<void*(const char*)>& lookup);
};

}  // namespace engine
