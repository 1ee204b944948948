#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/render/window.h"
#include "platform/base/result.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

// An SDL2 window with an OpenGL 3.3 core context. The screen saver stays off while it is open
// and the program keeps running when the window loses focus.
class SdlWindow final : public Window {
 public:
  // Fails when SDL or GL cannot give a window with a GL 3.3 core context.
  static Result<std::unique_ptr<SdlWindow>> Create(const WindowOptions& options);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  WindowSize Size() const override;
  WindowSize DrawableSize() const override;
  bool IsFullscreen() const override;
  void SetFullscreen(bool fullscreen) override;
  std::vector<DisplayMode> DisplayModes() const override;
  DisplayMode CurrentMode() const override;
  bool SetResolution(const DisplayMode& mode, bool fullscreen) override;
  void SwapBuffers() override;
  bool CloseRequested() const override { return close_requested_; }
  // Shown on the screen (not a hidden window for screenshots and tests).
  bool shown() const { return shown_; }
  void RequestClose() override { close_requested_ = true; }

  // Reacts to quit and window events; the input layer passes every event it polls through here.
  void HandleEvent(const SDL_Event& event);
  // HandleEvent as the input layer's event listener, so the program joins the two without
  // naming SDL's types.
  std::function<void(const SDL_Event&)> EventHandler();
  // For programs without an input layer: polls all pending events into HandleEvent.
  void PumpEvents();
  void SetVsync(bool on);
  const std::string& videoDriver() const { return driver_; }
  const std::string& glRenderer() const { return gl_renderer_; }
  // Loads a GL entry point; valid while the context lives.
  void* GetProcAddress(const char* name) const;

 private:
  SdlWindow() = default;
  int DisplayIndex() const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string driver_;
  std::string gl_renderer_;
  bool close_requested_ = false;
  bool shown_ = true;
};

}  // namespace engine
