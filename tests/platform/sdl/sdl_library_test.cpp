// SDL opened at run time: not before it is asked for, every function of the list found, and a
// missing library or function said by name instead of leaving a null pointer behind.

#include "platform/sdl/sdl_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

bool SdlIsLoaded() {
  void* const handle = dlopen(kSdlLibraryFile, RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// Taken before any test runs: this program links no SDL, so only the loader can bring it in.
const bool kLoadedAtStart = SdlIsLoaded();

TEST(SdlLibrary, OpensTheSystemsSdlOnlyWhenFirstAsked) {
  EXPECT_FALSE(kLoadedAtStart);
  const Result<SdlLibrary>& system = SystemSdl();
  ASSERT_TRUE(system) << system.error().message();
  EXPECT_TRUE(SdlIsLoaded());
  EXPECT_EQ(&SystemSdl(), &system) << "a second call opened it again";
#define EXPECT_FOUND(name) EXPECT_NE(system->name, nullptr) << "SDL_" #name;
  ROTORBRAWL_SDL_FUNCTIONS(EXPECT_FOUND)
#undef EXPECT_FOUND
  // Calls go to the real thing.
  const SdlLibrary& sdl = Sdl();
  ASSERT_EQ(sdl.InitSubSystem(SDL_INIT_EVENTS), 0) << sdl.GetError();
  SDL_Event event{};
  while (sdl.PollEvent(&event)) {
  }
  sdl.QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(SdlLibrary, FailsNamingTheMissingLibraryOrFunction) {
  struct Case {
    const char* file;
    std::string says;
    std::string loaderSays;
  };
  const Case cases[] = {
      {"libRotorbrawlNoSuchSdl.so.0", "libRotorbrawlNoSuchSdl.so.0 could not be loaded: ", "cannot open shared object file"},
      // A real library, but not SDL: the first function of the list is not in it.
      {"libm.so.6", "libm.so.6 has no function SDL_InitSubSystem: ", "undefined symbol: SDL_InitSubSystem"},
  };
  for (const Case& c : cases) {
    const Result<SdlLibrary> opened = OpenSdlLibrary(c.file);
    ASSERT_FALSE(opened) << c.file;
    EXPECT_EQ(opened.error().message().rfind(c.says, 0), 0u) << opened.error().message();
    EXPECT_NE(opened.error().message().find(c.loaderSays), std::string::npos) << opened.error().message();
  }
}

}  // namespace
}  // namespace engine
