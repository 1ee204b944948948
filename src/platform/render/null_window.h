#pragma once

#include "platform/render/window.h"

namespace engine {

// A window that shows nothing, for headless runs; it keeps the size, modes and full-screen
// flag it is given so that options code behaves as it would on a screen.
class NullWindow final : public Window {
 public:
  explicit NullWindow(const WindowOptions& options = {});

  WindowSize Size() const override { return size_; }
  WindowSize DrawableSize() const override { return size_; }
  bool IsFullscreen() const override { return fullscreen_; }
  void SetFullscreen(bool fullscreen) override { fullscreen_ = fullscreen; }
  std::vector<DisplayMode> DisplayModes() const override { return modes_; }
  DisplayMode CurrentMode() const override { return {size_.width, size_.height, refresh_}; }
  bool SetResolution(const DisplayMode& mode, bool fullscreen) override;
  void SwapBuffers() override { ++swaps_; }
  bool CloseRequested() const override { return close_requested_; }
  void RequestClose() override { close_requested_ = true; }

  // Replaces the modes the display offers (normalised as a real display's are).
  void SetDisplayModes(std::vector<DisplayMode> modes) { modes_ = NormalizeDisplayModes(std::move(modes)); }
  int swaps() const { return swaps_; }

 private:
  WindowSize size_;
  std::vector<DisplayMode> modes_;
  int refresh_ = 60;
  bool fullscreen_ = false;
  bool close_requested_ = false;
  int swaps_ = 0;
};

}  // namespace engine
