/*
 * Opens a window with an OpenGL context through SDL and answers questions about size, mode and
 * full screen by asking SDL each time, so no copy can go out of date. Create goes through fixed
 * stages: hints, video subsystem, GL attributes, window, context, then vsync; the destructor
 * undoes them in reverse. Events arrive through HandleEvent, either from a listener or from
 * PumpEvents, and only raise the close flag that the program reads.
 */
#include "platform/render/sdl_window.h"

#include "platform/log/log.h"
#include "platform/sdl/sdl_library.h"

namespace engine {
namespace {

void SetPlatformHints(const SdlLibrary& sdl) {
  // The game is played with pads for long stretches without touching the keyboard or mouse.
  sdl.SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  // A match (or a network host) must go on while another window has the focus.
  sdl.SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // On Android SDL would otherwise block the event loop while the app is paused.
  sdl.SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
}

void RequestCoreContext(const SdlLibrary& sdl) {
  // SDL applies these attributes to windows and contexts created afterwards, so they must be set
  // before CreateWindow.
  sdl.GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl.GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  sdl.GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  sdl.GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene renders into its own targets; the window only receives the finished picture.
  sdl.GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  sdl.GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  sdl.GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

}  // namespace

Result<std::unique_ptr<SdlWindow>> SdlWindow::Create(const WindowOptions& options) {
  if (const auto& loaded = SystemSdl(); !loaded) return loaded.error().Within("SDL video could not start");
  const SdlLibrary& sdl = Sdl();
  // SDL keeps just its latest error text, so this is called straight after the failing call,
  // before another one can replace the message.
  const auto fail = [&sdl](const std::string& what) { return Error(what + ": " + sdl.GetError()); };
  SetPlatformHints(sdl);
  if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video could not start");
  // Made only after the video subsystem has started, because the destructor shuts that down again.
  // From here on an early return cleans up by itself: the destructor skips a window or context
  // that is still null, and the error text has been read before it runs.
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  RequestCoreContext(sdl);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->window_ = sdl.CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
  if (!window->window_) return fail("SDL could not open a window");
  // SDL also makes the new context current, which the glGetString calls and SetVsync below depend
  // on.
  window->context_ = sdl.GL_CreateContext(window->window_);
  if (!window->context_) return fail("No OpenGL 3.3 core context");
  sdl.DisableScreenSaver();
  // SDL returns null when no driver is active, and a std::string must not be built from null.
  window->driver_ = sdl.GetCurrentVideoDriver() ? sdl.GetCurrentVideoDriver() : "";
  using GetString = const unsigned char* (*)(unsigned int);
  // The function is looked up at run time, so no GL header or library is needed here. If the
  // lookup fails the description stays empty; if a single query returns null, a "?" takes its
  // place, as in "?, OpenGL 3.3".
  if (auto get_string = reinterpret_cast<GetString>(sdl.GL_GetProcAddress("glGetString"))) {
    constexpr unsigned int kRenderer = 0x1F01, kVersion = 0x1F02;
    const auto* renderer = get_string(kRenderer);
    const auto* version = get_string(kVersion);
    window->gl_renderer_ = std::string(renderer ? reinterpret_cast<const char*>(renderer) : "?") + ", OpenGL " +
                           (version ? reinterpret_cast<const char*>(version) : "?");
  }
  window->quality_ = options.quality;
  window->keepMode_ = options.keepMode;
  window->keepQuality_ = options.keepQuality;
  window->shown_ = !options.hidden;
  window->SetVsync(options.vsync);
  Log::Info("Window on video driver " + window->driver_ + " with " + window->gl_renderer_);
  return window;
}

SdlWindow::~SdlWindow() {
  const SdlLibrary& sdl = Sdl();
  // The context goes before the window it was created for, and the video subsystem last, matching
  // the one InitSubSystem call in Create.
  if (context_) sdl.GL_DeleteContext(context_);
  if (window_) sdl.DestroyWindow(window_);
  sdl.QuitSubSystem(SDL_INIT_VIDEO);
}

WindowSize SdlWindow::Size() const {
  WindowSize size;
  // This size is in screen coordinates, which on a high-density display differ from pixels: a
  // 1280×720 window at double density has a drawable of 2560×1440. Use DrawableSize for anything
  // measured in pixels.
  Sdl().GetWindowSize(window_, &size.width, &size.height);
  return size;
}

WindowSize SdlWindow::DrawableSize() const {
  WindowSize size;
  Sdl().GL_GetDrawableSize(window_, &size.width, &size.height);
  return size;
}

bool SdlWindow::IsFullscreen() const {
  // Either kind counts: the desktop one that SetFullscreen uses and the one with a display mode of
  // its own from SetResolution.
  return (Sdl().GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlWindow::SetFullscreen(bool fullscreen) {
  const SdlLibrary& sdl = Sdl();
  // Desktop full screen covers the display without changing its mode. A refusal is logged and not
  // returned, so callers can ask IsFullscreen for the outcome.
  if (sdl.SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Full-screen switch refused: ") + sdl.GetError());
  }
}

int SdlWindow::DisplayIndex() const {
  const int index = Sdl().GetWindowDisplayIndex(window_);
  // SDL reports failure with a negative index; the first display is used then, so that callers can
  // pass the result straight on.
  return index < 0 ? 0 : index;
}

std::vector<DisplayMode> SdlWindow::DisplayModes() const {
  const SdlLibrary& sdl = Sdl();
  std::vector<DisplayMode> modes;
  const int display = DisplayIndex();
  // On failure the count is negative, the loop does not run and an empty list goes on to be
  // normalized.
  const int count = sdl.GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (sdl.GetDisplayMode(display, i, &mode) == 0) modes.push_back({mode.w, mode.h, mode.refresh_rate});
  }
  return NormalizeDisplayModes(std::move(modes));
}

DisplayMode SdlWindow::CurrentMode() const {
  const WindowSize size = Size();
  SDL_DisplayMode mode;
  // The size is the window's, the refresh rate the display's: a 1280×720 window on a 1920×1080
  // display at 60 Hz gives 1280×720 at 60. The rate is 0 when the display cannot be asked.
  const int refresh = Sdl().GetCurrentDisplayMode(DisplayIndex(), &mode) == 0 ? mode.refresh_rate : 0;
  return {size.width, size.height, refresh};
}

bool SdlWindow::SetResolution(const DisplayMode& mode, bool fullscreen) {
  if (mode.width <= 0 || mode.height <= 0) {
    Log::Warning("Resolution " + mode.ToString() + " refused: not a size");
    return false;
  }
  const SdlLibrary& sdl = Sdl();
  if (!fullscreen) {
    // Full screen is left first, so that the new size applies to the ordinary window. The refresh
    // rate in `mode` plays no part here.
    sdl.SetWindowFullscreen(window_, 0);
    sdl.SetWindowSize(window_, mode.width, mode.height);
    return true;
  }
  SDL_DisplayMode wanted{};
  wanted.w = mode.width;
  wanted.h = mode.height;
  wanted.refresh_rate = mode.refreshRate;
  SDL_DisplayMode closest;
  // SDL picks the nearest mode that is large enough, so the result may be bigger than asked: a
  // request for 1900×1000 can end as 1920×1080. It returns null if every mode is too small.
  if (!sdl.GetClosestDisplayMode(DisplayIndex(), &wanted, &closest)) {
    Log::Warning("Resolution " + mode.ToString() + " refused: the display has no such mode");
    return false;
  }
  // The mode is chosen before the switch, as SDL uses it on entering this kind of full screen,
  // which changes the display's mode. If the first call fails the second is not made.
  if (sdl.SetWindowDisplayMode(window_, &closest) != 0 || sdl.SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
    Log::Warning("Resolution " + mode.ToString() + " refused: " + sdl.GetError());
    return false;
  }
  return true;
}

void SdlWindow::SwapBuffers() { Sdl().GL_SwapWindow(window_); }

void SdlWindow::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) close_requested_ = true;
  // SDL sends close events for each window of the program, so the ID is compared and another
  // window's event is ignored. The window is not closed here; the flag is left for the program to
  // act on.
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
      event.window.windowID == Sdl().GetWindowID(window_)) {
    close_requested_ = true;
  }
}

std::function<void(const SDL_Event&)> SdlWindow::EventHandler() {
  // The returned function holds a plain pointer to this window, so it must not be called after the
  // window is gone.
  return [this](const SDL_Event& event) { HandleEvent(event); };
}

void SdlWindow::PumpEvents() {
  // Polling takes events off SDL's queue, so an input layer that also polls would miss those
  // handled here.
  const SdlLibrary& sdl = Sdl();
  SDL_Event event;
  while (sdl.PollEvent(&event)) HandleEvent(event);
}

void SdlWindow::SetVsync(bool on) {
  // Adaptive sync first, where the driver has it; plain vsync otherwise.
  const SdlLibrary& sdl = Sdl();
  // An interval of -1 asks for adaptive sync, and a result other than 0 means the driver refused
  // it, which leads on to interval 1. Switching off skips this attempt and sets 0.
  if (on && sdl.GL_SetSwapInterval(-1) == 0) return;
  sdl.GL_SetSwapInterval(on ? 1 : 0);
}

void* SdlWindow::GetProcAddress(const char* name) const { return Sdl().GL_GetProcAddress(name); }

}  // namespace engine
