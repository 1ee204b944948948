/*
 * Opens SDL at run time and fills a table of function pointers, one lookup for each name in the
 * header's list. SystemSdl() keeps the single outcome for the process, and Sdl() hands out the
 * table inside it.
 */
#include "platform/sdl/sdl_library.h"

#include <dlfcn.h>

#include <string>

namespace engine {
namespace {

std::string LoaderError() {
  const char* reason = dlerror();
  return reason ? reason : "no reason given";
}

template <class Function>
bool FindFunction(void* handle, const char* name, Function& function) {
  // Clears any older error, so that the reason LoaderError() gives after a failed lookup belongs
  // to this one.
  dlerror();
  void* const symbol = dlsym(handle, name);
  function = reinterpret_cast<Function>(symbol);
  return symbol != nullptr;
}

}  // namespace

Result<SdlLibrary> OpenSdlLibrary(const char* file) {
  void* const handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return Error(std::string(file) + " could not be loaded: " + LoaderError());
  SdlLibrary library;
// Expands to one lookup per name; the first that fails closes the library and returns from
// OpenSdlLibrary.
#define ROTORBRAWL_SDL_FIND(name)                                                               \
  if (!FindFunction(handle, "SDL_" #name, library.name)) {                                     \
    Error missing(std::string(file) + " has no function SDL_" #name ": " + LoaderError());     \
    dlclose(handle);                                                                            \
    return missing;                                                                             \
  }
  ROTORBRAWL_SDL_FUNCTIONS(ROTORBRAWL_SDL_FIND)
#undef ROTORBRAWL_SDL_FIND
  return library;
}

const Result<SdlLibrary>& SystemSdl() {
  // A failure is kept as well, so a later call does not try again.
  static const Result<SdlLibrary> system = OpenSdlLibrary(kSdlLibraryFile);
  return system;
}

const SdlLibrary& Sdl() { return *SystemSdl(); }

}  // namespace engine
