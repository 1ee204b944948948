#pragma once

#include <SDL2/SDL.h>

#include "platform/base/result.h"

// Every SDL function the platform calls, without its "SDL_". SDL is opened at run time, by
// the first window, audio device or input backend, so that the many libraries it brings
// along (display and sound servers, GPU buffers, keyboard maps) cost nothing to a run that
// shows and plays nothing. A function the platform starts to use goes here first.
#define ROTORBRAWL_SDL_FUNCTIONS(X) \
  X(InitSubSystem)                  \
  X(QuitSubSystem)                  \
  X(GetError)                       \
  X(SetHint)                        \
  X(free)                           \
  X(PollEvent)                      \
  X(GetPreferredLocales)            \
  X(OpenAudioDevice)                \
  X(CloseAudioDevice)               \
  X(PauseAudioDevice)               \
  X(LockAudioDevice)                \
  X(UnlockAudioDevice)              \
  X(GetCurrentAudioDriver)          \
  X(CreateWindow)                   \
  X(DestroyWindow)                  \
  X(GetWindowID)                    \
  X(GetWindowFromID)                \
  X(GetWindowSize)                  \
  X(SetWindowSize)                  \
  X(GetWindowFlags)                 \
  X(SetWindowFullscreen)            \
  X(GetWindowDisplayIndex)          \
  X(SetWindowDisplayMode)           \
  X(GetNumDisplayModes)             \
  X(GetDisplayMode)                 \
  X(GetCurrentDisplayMode)          \
  X(GetClosestDisplayMode)          \
  X(GetCurrentVideoDriver)          \
  X(DisableScreenSaver)             \
  X(GetKeyboardFocus)               \
  X(GL_SetAttribute)                \
  X(GL_CreateContext)               \
  X(GL_DeleteContext)               \
  X(GL_GetProcAddress)              \
  X(GL_GetDrawableSize)             \
  X(GL_SetSwapInterval)             \
  X(GL_SwapWindow)                  \
  X(NumJoysticks)                   \
  X(IsGameController)               \
  X(JoystickGetDeviceInstanceID)    \
  X(JoystickInstanceID)             \
  X(GameControllerOpen)             \
  X(GameControllerClose)            \
  X(GameControllerName)             \
  X(GameControllerNameForIndex)     \
  X(GameControllerGetJoystick)      \
  X(GameControllerGetButton)        \
  X(GameControllerGetAxis)          \
  X(NumSensors)                     \
  X(SensorGetDeviceType)            \
  X(SensorOpen)                     \
  X(SensorClose)                    \
  X(SensorGetData)

namespace engine {

// The SDL functions of the list, found in one opened library; SDL's own headers give their
// types, so a call through here is checked as a direct call would be.
struct SdlLibrary {
#define ROTORBRAWL_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  ROTORBRAWL_SDL_FUNCTIONS(ROTORBRAWL_SDL_POINTER)
#undef ROTORBRAWL_SDL_POINTER
};

// The file the system's SDL2 is opened from.
inline constexpr const char* kSdlLibraryFile = "libSDL2-2.0.so.0";

// Opens `file` and finds every function of the list in it; fails naming the file or the first
// missing function, with the loader's own words. An opened library stays open for the rest of
// the process: SDL leaves threads and handlers behind that must not outlive its code.
Result<SdlLibrary> OpenSdlLibrary(const char* file);

// The system's SDL2, opened by the first call; every later call hands back the same answer.
const Result<SdlLibrary>& SystemSdl();

// SystemSdl()'s functions, once it has succeeded: whatever holds an SDL object was made after
// that, so its members may call through here without asking again.
const SdlLibrary& Sdl();

}  // namespace engine
