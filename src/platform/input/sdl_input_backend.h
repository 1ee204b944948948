#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_state.h"
#include "platform/base/result.h"
#include "platform/input/transition_queue.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace engine {

// The real devices through SDL: keyboard, mouse, up to four game controllers (hot-plugged,
// each taking the first free pad number), touch, the accelerometer and typed text.
//
// This is the program's one SDL event pump. Poll, at the start of every frame, takes every
// pending event from SDL, reads what concerns the devices, and then hands every event (input
// and window events alike) to the event listener; the windowed program sets the window's
// HandleEvent there, so closing and resizing are seen in the same pass. Nothing else may
// call SDL_PollEvent while this backend is in use.
//
// Keys, mouse buttons, pad buttons and touches that go down and up between two frames still
// show: pressed (or begun) in one frame, released (or ended) in the next.
class SdlInputBackend final : public InputBackend {
 public:
  using EventListener = std::function<void(const SDL_Event&)>;

  // Fails when SDL's event and controller parts cannot start.
  static Result<std::unique_ptr<SdlInputBackend>> Create();
  ~SdlInputBackend() override;
  SdlInputBackend(const SdlInputBackend&) = delete;
  SdlInputBackend& operator=(const SdlInputBackend&) = delete;

  void Poll(InputState& state) override;
  void SetEventListener(EventListener listener) { listener_ = std::move(listener); }
  // Reads one event as Poll does (for events that did not come through SDL's queue).
  void HandleEvent(const SDL_Event& event, InputState& state);

  int connectedGamepads() const;

  // True on the phone and tablet platforms.
  static bool IsMobilePlatform();
  // The user's language as an English name ("German"): the locale environment where it is
  // set, otherwise the system's preferred languages.
  static std::string SystemLanguage();

 private:
  SdlInputBackend() = default;
  void OpenController(int deviceIndex);
  void CloseController(int32_t instanceId, InputState& state);
  void OpenAccelerometer();
  void ReadGamepads(InputState& state);
  void ReadAccelerometer(InputState& state) const;
  void StartFrame(InputState& state);
  void HandleControllerButton(const SDL_Event& event, InputState& state);
  void SetTouch(InputState& state, int id, Vector2 position, TouchPhase phase);
  int PadNumberOf(int32_t instanceId) const;

  struct Pad {
    _SDL_GameController* controller = nullptr;
    int32_t instanceId = -1;
  };
  std::array<Pad, kMaxGamepads> pads_{};
  _SDL_Sensor* accelerometer_ = nullptr;
  EventListener listener_;
  TransitionQueue transitions_;
  // Touches that began and ended within one frame: they end in the next.
  std::vector<int> touchesEndingNextFrame_;
};

}  // namespace engine
