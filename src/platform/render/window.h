#pragma once

#include <string>
#include <vector>

#include "platform/render/quality.h"

namespace engine {

struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0;  // Hz; 0 when the platform does not say

  bool operator==(const DisplayMode&) const = default;
  // "1920 x 1080 @ 60Hz", the form the resolution list shows; "1920 x 1080" when the rate is unknown.
  std::string ToString() const;
};

struct WindowSize {
  int width = 0;
  int height = 0;

  bool operator==(const WindowSize&) const = default;
};

struct WindowOptions {
  std::string title = "Rotorbrawl";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  bool hidden = false;  // for screenshots and tests
  bool vsync = true;
  QualityLevel quality = kDefaultQualityLevel;
  // The size and full-screen flag were chosen for this run (on the command line, or for a
  // screenshot): the player's saved display settings leave them as they are.
  bool keepMode = false;
  // The quality was chosen for this run (on the command line): the saved one leaves it alone.
  bool keepQuality = false;
};

// The game's window and its display. The quality level lives here so that the options and
// the renderer agree on one current level.
class Window {
 public:
  virtual ~Window() = default;

  virtual WindowSize Size() const = 0;          // in screen units
  virtual WindowSize DrawableSize() const = 0;  // in pixels
  virtual bool IsFullscreen() const = 0;
  virtual void SetFullscreen(bool fullscreen) = 0;
  // The display's modes, smallest first, without duplicates.
  virtual std::vector<DisplayMode> DisplayModes() const = 0;
  // The window's size with the display's refresh rate.
  virtual DisplayMode CurrentMode() const = 0;
  // Switches to the mode (a full-screen video mode, or the window size when windowed); false
  // when the platform refuses it, with the window left as it was.
  virtual bool SetResolution(const DisplayMode& mode, bool fullscreen) = 0;
  virtual void SwapBuffers() = 0;
  virtual bool CloseRequested() const = 0;
  virtual void RequestClose() = 0;

  QualityLevel qualityLevel() const { return quality_; }
  QualitySettings qualitySettings() const { return SettingsForQuality(quality_); }
  void SetQualityLevel(QualityLevel level) { quality_ = level; }
  bool keepsMode() const { return keepMode_; }
  bool keepsQuality() const { return keepQuality_; }

 protected:
  QualityLevel quality_ = kDefaultQualityLevel;
  bool keepMode_ = false;
  bool keepQuality_ = false;
};

// Sorts and removes repeats (the same size and rate in another pixel format).
std::vector<DisplayMode> NormalizeDisplayModes(std::vector<DisplayMode> modes);

}  // namespace engine
