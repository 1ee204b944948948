#include "platform/render/sdl_window.h"

#include <SDL2/SDL.h>

#include "platform/log/log.h"

namespace engine {
namespace {

void SetPlatformHints() {
  // The game is played with pads for long stretches without touching the keyboard or mouse.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  // A match (or a network host) must go on while another window has the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
}

void RequestCoreContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The scene renders into its own targets; the window only receives the finished picture.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

}  // namespace

Result<std::unique_ptr<SdlWindow>> SdlWindow::Create(const WindowOptions& options) {
  const auto fail = [](const std::string& what) { return Error(what + ": " + SDL_GetError()); };
  SetPlatformHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video could not start");
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  RequestCoreContext();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
  if (!window->window_) return fail("SDL could not open a window");
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) return fail("No OpenGL 3.3 core context");
  SDL_DisableScreenSaver();
  window->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  using GetString = const unsigned char* (*)(unsigned int);
  if (auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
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
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowSize SdlWindow::Size() const {
  WindowSize size;
  SDL_GetWindowSize(window_, &size.width, &size.height);
  return size;
}

WindowSize SdlWindow::DrawableSize() const {
  WindowSize size;
  SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
  return size;
}

bool SdlWindow::IsFullscreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlWindow::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Full-screen switch refused: ") + SDL_GetError());
  }
}

int SdlWindow::DisplayIndex() const {
  const int index = SDL_GetWindowDisplayIndex(window_);
  return index < 0 ? 0 : index;
}

std::vector<DisplayMode> SdlWindow::DisplayModes() const {
  std::vector<DisplayMode> modes;
  const int display = DisplayIndex();
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(display, i, &mode) == 0) modes.push_back({mode.w, mode.h, mode.refresh_rate});
  }
  return NormalizeDisplayModes(std::move(modes));
}

DisplayMode SdlWindow::CurrentMode() const {
  const WindowSize size = Size();
  SDL_DisplayMode mode;
  const int refresh = SDL_GetCurrentDisplayMode(DisplayIndex(), &mode) == 0 ? mode.refresh_rate : 0;
  return {size.width, size.height, refresh};
}

bool SdlWindow::SetResolution(const DisplayMode& mode, bool fullscreen) {
  if (mode.width <= 0 || mode.height <= 0) {
    Log::Warning("Resolution " + mode.ToString() + " refused: not a size");
    return false;
  }
  if (!fullscreen) {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, mode.width, mode.height);
    return true;
  }
  SDL_DisplayMode wanted{};
  wanted.w = mode.width;
  wanted.h = mode.height;
  wanted.refresh_rate = mode.refreshRate;
  SDL_DisplayMode closest;
  if (!SDL_GetClosestDisplayMode(DisplayIndex(), &wanted, &closest)) {
    Log::Warning("Resolution " + mode.ToString() + " refused: the display has no such mode");
    return false;
  }
  if (SDL_SetWindowDisplayMode(window_, &closest) != 0 || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
    Log::Warning("Resolution " + mode.ToString() + " refused: " + SDL_GetError());
    return false;
  }
  return true;
}

void SdlWindow::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void SdlWindow::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) close_requested_ = true;
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
      event.window.windowID == SDL_GetWindowID(window_)) {
    close_requested_ = true;
  }
}

std::function<void(const SDL_Event&)> SdlWindow::EventHandler() {
  return [this](const SDL_Event& event) { HandleEvent(event); };
}

void SdlWindow::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void SdlWindow::SetVsync(bool on) {
  // Adaptive sync first, where the driver has it; plain vsync otherwise.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void* SdlWindow::GetProcAddress(const char* name) const { return SDL_GL_GetProcAddress(name); }

}  // namespace engine
