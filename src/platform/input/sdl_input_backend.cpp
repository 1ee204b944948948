/*
 * Feeds the frame's input state from SDL events and from direct reads of the open devices. Create
 * loads SDL, starts its subsystems and opens the pads and accelerometer already present; the
 * destructor undoes this. Each Poll first ages what the last frame left in the state, then applies
 * the queued events, then reads pads and accelerometer. SDL reports keys, mouse and touches as
 * changes, so the caller must pass the same state every time. Pad slots are shared by the event
 * and reading steps: slot 0 is pad 1 to the rest of the input code.
 */
#include "platform/input/sdl_input_backend.h"

#include <algorithm>
#include <cstdlib>

#include "platform/input/input_service.h"
#include "platform/input/sdl_input_mapping.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/sdl/sdl_library.h"

namespace engine {
namespace {

// One mask serves both InitSubSystem and QuitSubSystem, so the two calls stay paired. Adding a
// device kind here covers both.
constexpr Uint32 kSubsystems = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

// Screen units (top-left origin) to pixels from the bottom-left corner of the window's picture.
Vector2 WindowPointToPixels(Uint32 windowId, float x, float y) {
  const SdlLibrary& sdl = Sdl();
  SDL_Window* window = sdl.GetWindowFromID(windowId);
  if (!window) return {x, y};
  int width = 0, height = 0, pixelsWide = 0, pixelsHigh = 0;
  sdl.GetWindowSize(window, &width, &height);
  sdl.GL_GetDrawableSize(window, &pixelsWide, &pixelsHigh);
  // Guards the divisions below. With a window of 800 x 600 units and a picture of 1600 x 1200
  // pixels, the point (100, 50) becomes (200, 1200 - 100) = (200, 1100).
  if (width <= 0 || height <= 0 || pixelsWide <= 0 || pixelsHigh <= 0) return {x, y};
  const float scaleX = static_cast<float>(pixelsWide) / static_cast<float>(width);
  const float scaleY = static_cast<float>(pixelsHigh) / static_cast<float>(height);
  return {x * scaleX, static_cast<float>(pixelsHigh) - y * scaleY};
}

// Touch positions come as fractions of the window.
Vector2 TouchPointToPixels(Uint32 windowId, float x, float y) {
  const SdlLibrary& sdl = Sdl();
  SDL_Window* window = sdl.GetWindowFromID(windowId);
  // A touch event may name no known window; the focused one then supplies the size.
  if (!window) window = sdl.GetKeyboardFocus();
  int pixelsWide = 0, pixelsHigh = 0;
  if (window) sdl.GL_GetDrawableSize(window, &pixelsWide, &pixelsHigh);
  // Without a size the result stays a fraction, but y is still flipped to count from the bottom.
  // With 1600 x 1200 pixels, (0.25, 0.25) becomes (400, 900).
  if (pixelsWide <= 0 || pixelsHigh <= 0) return {x, 1.0f - y};
  return {x * static_cast<float>(pixelsWide), (1.0f - y) * static_cast<float>(pixelsHigh)};
}

}  // namespace

// Keeps one entry for each finger id. The position is updated even when the phase must stay Began,
// so a quick swipe shows where it has got to.
void SdlInputBackend::SetTouch(InputState& state, int id, Vector2 position, TouchPhase phase) {
  const auto found = std::find_if(state.touches.begin(), state.touches.end(), [id](const TouchPoint& t) { return t.id == id; });
  if (found == state.touches.end()) {
    state.touches.push_back({id, position, phase});
    return;
  }
  found->position = position;
  // A finger that went down in this frame reads as going down whatever else it did; its end
  // is seen in the next frame.
  if (found->phase == TouchPhase::Began) {
    if (phase == TouchPhase::Ended) touchesEndingNextFrame_.push_back(id);
    return;
  }
  found->phase = phase;
}

Result<std::unique_ptr<SdlInputBackend>> SdlInputBackend::Create() {
  // The library must have loaded before Sdl() is used; the error is handed on with its context.
  if (const auto& loaded = SystemSdl(); !loaded) return loaded.error().Within("SDL input could not start");
  const SdlLibrary& sdl = Sdl();
  // The accelerometer is read as a sensor, not as a pretend joystick taking a pad number.
  sdl.SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
  // Touches are read as touches; the mouse pointer does not pretend to be a finger.
  sdl.SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The hints above are set before this call so that the subsystems start with them. On failure no
  // backend exists yet, so the destructor cannot quit subsystems that never started.
  if (sdl.InitSubSystem(kSubsystems) != 0) return Error(std::string("SDL input could not start: ") + sdl.GetError());
  std::unique_ptr<SdlInputBackend> backend(new SdlInputBackend());
  // Pads already plugged in are announced as added too; opening them here as well makes
  // them usable from the first frame, and the announcement then finds them open.
  for (int device = 0; device < sdl.NumJoysticks(); ++device) {
    if (sdl.IsGameController(device)) backend->OpenController(device);
  }
  backend->OpenAccelerometer();
  return backend;
}

SdlInputBackend::~SdlInputBackend() {
  const SdlLibrary& sdl = Sdl();
  // Devices are closed while their subsystems still run; quitting comes last.
  for (Pad& pad : pads_) {
    if (pad.controller) sdl.GameControllerClose(pad.controller);
  }
  if (accelerometer_) sdl.SensorClose(accelerometer_);
  sdl.QuitSubSystem(kSubsystems);
}

// Takes a device index, which SDL may reassign as devices come and go. The instance id stays with
// a plugged-in pad, so that is what tells an already open pad apart and what later events are
// matched by.
void SdlInputBackend::OpenController(int deviceIndex) {
  const SdlLibrary& sdl = Sdl();
  const SDL_JoystickID instance = sdl.JoystickGetDeviceInstanceID(deviceIndex);
  if (std::any_of(pads_.begin(), pads_.end(), [instance](const Pad& p) { return p.controller && p.instanceId == instance; })) {
    return;
  }
  // The first empty slot is used and the others never move, so a player keeps the same pad number
  // when another pad is unplugged.
  const auto free = std::find_if(pads_.begin(), pads_.end(), [](const Pad& p) { return !p.controller; });
  const char* name = sdl.GameControllerNameForIndex(deviceIndex);
  if (free == pads_.end()) {
    Log::Info("Gamepad \"" + EscapeForLog(name ? name : "?") + "\" ignored: four pads are in use");
    return;
  }
  SDL_GameController* controller = sdl.GameControllerOpen(deviceIndex);
  if (!controller) {
    Log::Warning(std::string("Gamepad could not be opened: ") + sdl.GetError());
    return;
  }
  // A non-null controller is what marks the slot as taken, so it is set only once opening has
  // succeeded.
  free->controller = controller;
  free->instanceId = sdl.JoystickInstanceID(sdl.GameControllerGetJoystick(controller));
  Log::Info("Gamepad " + std::to_string(free - pads_.begin() + 1) + ": " + (name ? name : "unnamed"));
}

void SdlInputBackend::CloseController(int32_t instanceId, InputState& state) {
  for (size_t slot = 0; slot < pads_.size(); ++slot) {
    Pad& pad = pads_[slot];
    if (!pad.controller || pad.instanceId != instanceId) continue;
    Sdl().GameControllerClose(pad.controller);
    pad = Pad{};
    // ReadGamepads skips empty slots, so the state has to be cleared here or the buttons held at
    // unplugging would stay down. Clearing the name also lets the next pad in this slot report its
    // own.
    state.gamepads[slot] = GamepadState{};
    transitions_.ForgetPad(static_cast<int>(slot) + 1);
    Log::Info("Gamepad " + std::to_string(slot + 1) + " disconnected");
  }
}

void SdlInputBackend::OpenAccelerometer() {
  const SdlLibrary& sdl = Sdl();
  for (int device = 0; device < sdl.NumSensors(); ++device) {
    if (sdl.SensorGetDeviceType(device) != SDL_SENSOR_ACCEL) continue;
    // The first accelerometer that opens is kept; one that fails leaves null, and the search goes
    // on.
    accelerometer_ = sdl.SensorOpen(device);
    if (accelerometer_) return;
  }
}

// Counts open controllers rather than flags in the state, so the number is right even before the
// first Poll.
int SdlInputBackend::connectedGamepads() const {
  return static_cast<int>(std::count_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.controller != nullptr; }));
}

void SdlInputBackend::StartFrame(InputState& state) {
  // Text and scroll are sums over one frame's events and must start empty. Keys and the mouse
  // position carry over.
  state.typedText.clear();
  state.mouseScroll = 0.0f;
  // Fingers that ended last frame go before new ends are marked; the other way round, an end would
  // be erased unseen. A tap within one frame reads Began in the first frame, Ended in the second,
  // and is gone in the third.
  std::erase_if(state.touches, [](const TouchPoint& t) { return t.phase == TouchPhase::Ended; });
  for (TouchPoint& touch : state.touches) {
    const bool ends = std::find(touchesEndingNextFrame_.begin(), touchesEndingNextFrame_.end(), touch.id) !=
                      touchesEndingNextFrame_.end();
    touch.phase = ends ? TouchPhase::Ended : TouchPhase::Stationary;
  }
  touchesEndingNextFrame_.clear();
  transitions_.BeginFrame(state);
}

int SdlInputBackend::PadNumberOf(int32_t instanceId) const {
  for (size_t slot = 0; slot < pads_.size(); ++slot) {
    if (pads_[slot].controller && pads_[slot].instanceId == instanceId) return static_cast<int>(slot) + 1;
  }
  // Pads count from 1, so 0 is free to mean that no open pad has this id.
  return 0;
}

void SdlInputBackend::HandleControllerButton(const SDL_Event& event, InputState& state) {
  const int pad = PadNumberOf(event.cbutton.which);
  const int button = GamepadButtonFromSdl(event.cbutton.button);
  // Events from pads that were not opened, such as a fifth one, and buttons without a number of
  // ours are dropped.
  if (pad == 0 || button < 0) return;
  transitions_.Report(state, DigitalControl::PadButton(pad, button), event.type == SDL_CONTROLLERBUTTONDOWN);
}

void SdlInputBackend::Poll(InputState& state) {
  StartFrame(state);
  const SdlLibrary& sdl = Sdl();
  SDL_Event event;
  while (sdl.PollEvent(&event)) {
    HandleEvent(event, state);
    // The listener gets each event after the state has taken it in.
    if (listener_) listener_(event);
  }
  // Pads are read after the queue is drained, so a pad added by an event in this poll is already
  // filled in, and a removed one is skipped.
  ReadGamepads(state);
  ReadAccelerometer(state);
}

void SdlInputBackend::HandleEvent(const SDL_Event& event, InputState& state) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat belongs to a press already reported, not to a new one.
      if (event.key.repeat) break;
      transitions_.Report(state, DigitalControl::Key(KeyCodeFromSdl(event.key.keysym.sym, event.key.keysym.scancode)),
                          event.key.state == SDL_PRESSED);
      break;
    case SDL_TEXTINPUT: state.typedText += event.text.text; break;
    case SDL_MOUSEMOTION:
      // SDL can also send a finger as mouse events under this id. The finger events are handled
      // below, so taking both would count one touch twice.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      state.mousePosition = WindowPointToPixels(event.motion.windowID, static_cast<float>(event.motion.x),
                                                static_cast<float>(event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      if (const int button = MouseButtonFromSdl(event.button.button); button >= 0) {
        transitions_.Report(state, DigitalControl::Mouse(button), event.type == SDL_MOUSEBUTTONDOWN);
      }
      // The position is taken from buttons without a mapping too, so a click is read where it
      // happened.
      state.mousePosition = WindowPointToPixels(event.button.windowID, static_cast<float>(event.button.x),
                                                static_cast<float>(event.button.y));
      break;
    case SDL_MOUSEWHEEL:
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      // Several wheel events in a frame add up. A flipped wheel reports opposite signs, which the
      // factor turns back.
      state.mouseScroll += event.wheel.preciseY * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
      SetTouch(state, static_cast<int>(event.tfinger.fingerId), TouchPointToPixels(event.tfinger.windowID, event.tfinger.x, event.tfinger.y),
               phase);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: HandleControllerButton(event, state); break;
    // SDL puts different numbers in the same field: a device index when a pad is added, an
    // instance id when it is removed.
    case SDL_CONTROLLERDEVICEADDED: OpenController(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: CloseController(event.cdevice.which, state); break;
    default: break;
  }
}

void SdlInputBackend::ReadGamepads(InputState& state) {
  const SdlLibrary& sdl = Sdl();
  for (size_t slot = 0; slot < pads_.size(); ++slot) {
    const Pad& pad = pads_[slot];
    if (!pad.controller) continue;
    GamepadState& out = state.gamepads[slot];
    SDL_GameController* c = pad.controller;
    out.connected = true;
    // Asked once per connection; the fallback name is not empty, so a nameless pad is not asked
    // again every frame.
    if (out.name.empty()) {
      const char* name = sdl.GameControllerName(c);
      out.name = name ? name : "Gamepad";
    }
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
      const int index = GamepadButtonFromSdl(button);
      if (index < 0) continue;
      // Events report changes, while this reads what is held now. Handing it over once the events
      // are in lets the state agree with the device even if no event told of the change.
      const bool held = sdl.GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(button)) != 0;
      transitions_.Settle(state, DigitalControl::PadButton(static_cast<int>(slot) + 1, index), held);
    }
    const auto axis = [&sdl, c](SDL_GameControllerAxis a) { return sdl.GameControllerGetAxis(c, a); };
    const auto held = [&sdl, c](SDL_GameControllerButton b) { return sdl.GameControllerGetButton(c, b) ? 1.0f : 0.0f; };
    auto& axes = out.axes;
    axes[static_cast<size_t>(GamepadAxis::LeftX)] = StickFromSdl(axis(SDL_CONTROLLER_AXIS_LEFTX));
    // SDL counts a stick pulled down as positive, while GamepadAxis has +1 pushed up; the vertical
    // axes therefore pass true.
    axes[static_cast<size_t>(GamepadAxis::LeftY)] = StickFromSdl(axis(SDL_CONTROLLER_AXIS_LEFTY), true);
    axes[static_cast<size_t>(GamepadAxis::RightX)] = StickFromSdl(axis(SDL_CONTROLLER_AXIS_RIGHTX));
    axes[static_cast<size_t>(GamepadAxis::RightY)] = StickFromSdl(axis(SDL_CONTROLLER_AXIS_RIGHTY), true);
    axes[static_cast<size_t>(GamepadAxis::LeftTrigger)] = TriggerFromSdl(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    axes[static_cast<size_t>(GamepadAxis::RightTrigger)] = TriggerFromSdl(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    // Opposite directions cancel: right alone gives 1, left alone -1, both or neither 0.
    axes[static_cast<size_t>(GamepadAxis::DpadX)] = held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - held(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    axes[static_cast<size_t>(GamepadAxis::DpadY)] = held(SDL_CONTROLLER_BUTTON_DPAD_UP) - held(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  }
}

void SdlInputBackend::ReadAccelerometer(InputState& state) const {
  state.hasAccelerometer = accelerometer_ != nullptr;
  if (!accelerometer_) return;
  float data[3] = {0.0f, 0.0f, 0.0f};
  // A failed read leaves the last acceleration in place.
  if (Sdl().SensorGetData(accelerometer_, data, 3) == 0) state.acceleration = AccelerationFromSdl(data);
}

bool SdlInputBackend::IsMobilePlatform() {
  // Known when the program is built (SDL's platform macros), so that asking loads no SDL.
#if defined(__ANDROID__) || (defined(__IPHONEOS__) && !defined(__TVOS__))
  return true;
#else
  return false;
#endif
}

std::string SdlInputBackend::SystemLanguage() {
  // A set locale variable wins, and then SDL need not be loaded at all. An empty variable counts
  // as unset.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(variable); value && *value) return DetectSystemLanguage();
  }
  if (!SystemSdl()) return "English";
  const SdlLibrary& sdl = Sdl();
  SDL_Locale* locales = sdl.GetPreferredLocales();
  // The list may be null, which gives English. The name becomes a string of its own before the
  // list is freed.
  std::string language = locales && locales[0].language ? LanguageNameFromLocale(locales[0].language) : "English";
  sdl.free(locales);
  return language;
}

}  // namespace engine
