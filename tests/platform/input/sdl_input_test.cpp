// The SDL devices: the number tables, and the real event pump fed with SDL's own events and
// virtual game controllers, so no keyboard or pad needs to be attached.
#include "platform/input/sdl_input_backend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_service.h"
#include "platform/input/sdl_input_mapping.h"

namespace engine {
namespace {

// The lookup takes SDL's key and its scancode, the physical position, which stands in where the
// key is a letter the game has no code for. The function keys are numbered in a row, so F12 is 282
// + 11 = 293. A key without a code, such as volume up, gives 0.
TEST(SdlInputMappingTest, KeysGetTheGamesCodes) {
  const struct {
    SDL_Keycode key;
    SDL_Scancode scancode;
    int code;
  } cases[] = {
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},   {SDLK_e, SDL_SCANCODE_E, 101},         {SDLK_s, SDL_SCANCODE_S, 115},
      {SDLK_w, SDL_SCANCODE_W, 119},          {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27}, {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8}, {SDLK_DELETE, SDL_SCANCODE_DELETE, 127},
      {SDLK_UP, SDL_SCANCODE_UP, 273},        {SDLK_DOWN, SDL_SCANCODE_DOWN, 274},   {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 275},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 276},    {SDLK_F1, SDL_SCANCODE_F1, 282},       {SDLK_F12, SDL_SCANCODE_F12, 293},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 256},    {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 271},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 304}, {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 305}, {SDLK_LALT, SDL_SCANCODE_LALT, 308},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 281},
      // A Cyrillic layout's key where Latin layouts have "a" still plays as "a".
      {0x0444, SDL_SCANCODE_A, 'a'},          {0x0439, SDL_SCANCODE_1, '1'},
      {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(KeyCodeFromSdl(c.key, c.scancode)), c.code) << SDL_GetKeyName(c.key);
  }
}

// Buttons are renumbered to the game's pad order, and -1 marks a control that is no button there:
// the d-pad is read as an axis instead.
TEST(SdlInputMappingTest, ButtonsAxesAndTiltInTheGamesTerms) {
  const int padOrder[][2] = {{SDL_CONTROLLER_BUTTON_A, 0}, {SDL_CONTROLLER_BUTTON_B, 1}, {SDL_CONTROLLER_BUTTON_X, 2},
                             {SDL_CONTROLLER_BUTTON_Y, 3}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
                             {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5}, {SDL_CONTROLLER_BUTTON_BACK, 6},
                             {SDL_CONTROLLER_BUTTON_START, 7}, {SDL_CONTROLLER_BUTTON_DPAD_UP, -1}};
  for (const auto& [sdl, game] : padOrder) EXPECT_EQ(GamepadButtonFromSdl(sdl), game) << sdl;
  EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_LEFT), 0);
  EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_RIGHT), 1);
  EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_MIDDLE), 2);

  // SDL's range is lopsided, -32768 to 32767, yet both ends must read as a full 1. Dividing both
  // by 32767 would give about -1.00003 at the lower end.
  EXPECT_FLOAT_EQ(StickFromSdl(32767), 1.0f);
  EXPECT_FLOAT_EQ(StickFromSdl(-32768), -1.0f);
  EXPECT_FLOAT_EQ(StickFromSdl(0), 0.0f);
  // SDL's y grows downwards; pushed up reads +1 in the game.
  EXPECT_FLOAT_EQ(StickFromSdl(-32768, true), 1.0f);
  EXPECT_FLOAT_EQ(TriggerFromSdl(32767), 1.0f);
  EXPECT_FLOAT_EQ(TriggerFromSdl(-5), 0.0f);
  // One standard gravity along +y becomes -1: the reading is counted in g and turned round.
  const float upright[3] = {0.0f, SDL_STANDARD_GRAVITY, 0.0f};
  const Vector3 tilt = AccelerationFromSdl(upright);
  EXPECT_FLOAT_EQ(tilt.y, -1.0f);
  EXPECT_FLOAT_EQ(tilt.x, 0.0f);
}

// The language code at the front decides, with or without a country and encoding behind it. The
// plain C locale counts as English, and a code without an entry gives "Unknown".
TEST(SdlInputMappingTest, LanguagesByLocale) {
  EXPECT_EQ(LanguageNameFromLocale("de_DE.UTF-8"), "German");
  EXPECT_EQ(LanguageNameFromLocale("fr"), "French");
  EXPECT_EQ(LanguageNameFromLocale("C.UTF-8"), "English");
  EXPECT_EQ(LanguageNameFromLocale("xx_YY"), "Unknown");
}

// Feeds a real SdlInputBackend through SDL's event queue. A test pushes events or changes a
// virtual pad, calls Poll() once per frame and reads `state_`, while `heard_` collects the types
// of the events passed to the listener. `state_` is kept from one poll to the next, so held keys
// and touches carry over.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = SdlInputBackend::Create();
    // Where the backend cannot be created the test is skipped. TearDown() still runs then, with no
    // pads and an empty backend_.
    if (!backend) GTEST_SKIP() << backend.error().message();
    backend_ = std::move(*backend);
    backend_->SetEventListener([this](const SDL_Event& event) { heard_.push_back(event.type); });
    // Pumps out what was queued while starting up, so that a test's first poll sees its own
    // events.
    Poll();
  }
  // Virtual pads belong to SDL and not to the backend, so they are detached one by one here, while
  // the backend still exists. DetachPad() shortens the list, which ends the loop.
  void TearDown() override {
    while (!attachedJoysticks_.empty()) DetachPad(attachedJoysticks_.back());
    backend_.reset();
  }

  void Poll() { backend_->Poll(state_); }

  // SDL_PushEvent() copies the event into its queue, so the local one may go away on return.
  static void Push(SDL_Event event) {
    event.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
  }
  static void Key(SDL_Keycode key, SDL_Scancode scancode, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    Push(e);
  }

  // A pad that SDL presents as a game controller; returns its joystick.
  SDL_Joystick* AttachPad(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With as many axes and buttons as SDL's controller enums have, the SDL_CONTROLLER_* constants
    // serve directly as indices of the virtual joystick.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    attachedJoysticks_.push_back(joystick);
    return joystick;
  }
  void DetachPad(SDL_Joystick* joystick) {
    // Device indices shift as pads come and go, while the instance id stays with its pad, so the
    // index is looked up again by id. The id has to be read before the handle is closed.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
    }
    SDL_JoystickClose(joystick);
    std::erase(attachedJoysticks_, joystick);
  }

  std::unique_ptr<SdlInputBackend> backend_;
  InputState state_;
  std::vector<Uint32> heard_;
  std::vector<SDL_Joystick*> attachedJoysticks_;
};

TEST_F(SdlInputTest, KeysAndTextComeThroughThePumpWhichPassesEveryEventOn) {
  // Drops the types heard during SetUp(), since the exact list is compared below.
  heard_.clear();
  Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
  Key(SDLK_UP, SDL_SCANCODE_UP, true);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "é!");
  Push(text);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Poll();
  EXPECT_TRUE(state_.Key(KeyCode::Space));
  EXPECT_TRUE(state_.Key(KeyCode::UpArrow));
  EXPECT_EQ(state_.typedText, "é!");
  // The window hears everything, quit included.
  EXPECT_EQ(heard_, (std::vector<Uint32>{SDL_KEYDOWN, SDL_KEYDOWN, SDL_TEXTINPUT, SDL_QUIT}));

  // Held keys stay down until they come up; auto-repeat changes nothing; text is per frame.
  Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true, true);
  Key(SDLK_UP, SDL_SCANCODE_UP, false);
  Poll();
  EXPECT_TRUE(state_.Key(KeyCode::Space));
  EXPECT_FALSE(state_.Key(KeyCode::UpArrow));
  EXPECT_TRUE(state_.typedText.empty());
}

TEST_F(SdlInputTest, PadsTakeTheFirstFreeNumberAndReadInThePadOrder) {
  SDL_Joystick* first = AttachPad("First pad");
  SDL_Joystick* second = AttachPad("Second pad");
  Poll();
  EXPECT_EQ(backend_->connectedGamepads(), 2);
  ASSERT_TRUE(state_.gamepads[0].connected);
  ASSERT_TRUE(state_.gamepads[1].connected);
  EXPECT_EQ(state_.gamepads[0].name, "First pad");
  EXPECT_FALSE(state_.gamepads[2].connected);

  // Virtual buttons and axes are only stored here and take effect at SDL's next joystick update,
  // inside Poll(). In the game's pad order START is button 7 and the left shoulder is button 4.
  SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
  SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
  SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Poll();
  const GamepadState& pad = state_.gamepads[1];
  EXPECT_TRUE(pad.buttons[7]);
  EXPECT_TRUE(pad.buttons[4]);
  EXPECT_FALSE(pad.buttons[0]);
  EXPECT_FLOAT_EQ(pad.Axis(GamepadAxis::LeftX), 1.0f);
  EXPECT_FLOAT_EQ(pad.Axis(GamepadAxis::LeftY), 1.0f);
  EXPECT_FLOAT_EQ(pad.Axis(GamepadAxis::RightTrigger), 1.0f);
  EXPECT_FLOAT_EQ(pad.Axis(GamepadAxis::DpadX), -1.0f);
  EXPECT_FALSE(state_.gamepads[0].buttons[7]);

  // Unplugged: its number is free and the next pad plugged in takes it.
  DetachPad(first);
  Poll();
  EXPECT_FALSE(state_.gamepads[0].connected);
  EXPECT_TRUE(state_.gamepads[1].connected);
  // The lowest free number is slot 0, not slot 2, and the second pad keeps its slot and its held
  // button throughout.
  AttachPad("Third pad");
  Poll();
  EXPECT_TRUE(state_.gamepads[0].connected);
  EXPECT_EQ(state_.gamepads[0].name, "Third pad");
  EXPECT_TRUE(state_.gamepads[1].buttons[7]);
}

TEST_F(SdlInputTest, AFifthPadIsLeftOut) {
  for (int i = 0; i < 5; ++i) AttachPad(("Pad " + std::to_string(i + 1)).c_str());
  Poll();
  // There are four places, so the fifth pad gets none and the earlier ones keep theirs.
  EXPECT_EQ(backend_->connectedGamepads(), 4);
  EXPECT_EQ(state_.gamepads[3].name, "Pad 4");
}

TEST_F(SdlInputTest, TouchesGoThroughTheirPhasesInPixelsFromTheBottom) {
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.fingerId = 7;
  down.tfinger.x = 0.25f;
  down.tfinger.y = 0.25f;  // a quarter from the top
  Push(down);
  Poll();
  ASSERT_EQ(state_.touches.size(), 1u);
  EXPECT_EQ(state_.touches[0].id, 7);
  EXPECT_EQ(state_.touches[0].phase, TouchPhase::Began);
  // SDL measures from the top and the game from the bottom: 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(state_.touches[0].position.y, 0.75f);  // no window: fractions of the screen
  // No event this time: a resting finger is carried over from the last poll as Stationary.
  Poll();
  EXPECT_EQ(state_.touches[0].phase, TouchPhase::Stationary);
  SDL_Event move = down;
  move.type = SDL_FINGERMOTION;
  move.tfinger.x = 0.5f;
  Push(move);
  Poll();
  EXPECT_EQ(state_.touches[0].phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(state_.touches[0].position.x, 0.5f);
  SDL_Event up = move;
  up.type = SDL_FINGERUP;
  Push(up);
  Poll();
  EXPECT_EQ(state_.touches[0].phase, TouchPhase::Ended);
  // The ended touch stays in the list for one frame so the game can see it, and the next poll
  // removes it.
  Poll();
  EXPECT_TRUE(state_.touches.empty());
}

TEST_F(SdlInputTest, MouseReadsInPixelsFromTheWindowsBottomLeft) {
  // The hint must be set before the video subsystem starts, because the driver is picked then. The
  // offscreen driver needs no display.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("mouse", 0, 0, 400, 300, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // The window id leads to the height that turns y round: 300 - 50 = 250 from the bottom.
  motion.motion.windowID = SDL_GetWindowID(window);
  motion.motion.x = 100;
  motion.motion.y = 50;
  Push(motion);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.windowID = SDL_GetWindowID(window);
  press.button.button = SDL_BUTTON_RIGHT;
  press.button.state = SDL_PRESSED;
  press.button.x = 100;
  press.button.y = 50;
  Push(press);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.5f;
  Push(wheel);
  Poll();
  EXPECT_FLOAT_EQ(state_.mousePosition.x, 100.0f);
  EXPECT_FLOAT_EQ(state_.mousePosition.y, 250.0f);
  EXPECT_TRUE(state_.mouseButtons[1]);
  // Mouse buttons can also be read as keys, numbered on from Mouse0, so the right button is Mouse0
  // + 1.
  EXPECT_TRUE(state_.Key(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + 1)));
  EXPECT_FLOAT_EQ(state_.mouseScroll, 1.5f);
  Poll();
  // Scrolling is an amount per frame and starts at 0 again, while a held button stays down.
  EXPECT_FLOAT_EQ(state_.mouseScroll, 0.0f);
  EXPECT_TRUE(state_.mouseButtons[1]);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Taps shorter than a frame, as a quick player makes them at a low frame rate: what went down
// and up between two frames reads as pressed in one frame and released in the next.
class SdlTapTest : public SdlInputTest {
 protected:
  void SetUp() override {
    SdlInputTest::SetUp();
    // GTEST_SKIP() in the base returns only from the base's SetUp(), so this one has to stop by
    // itself.
    if (IsSkipped()) return;
    auto devices = SdlInputBackend::Create();
    ASSERT_TRUE(devices) << devices.error().message();
    backend_.reset();  // one pump only: the service's
    // The service owns the devices now and backend_ is empty, so these tests use Frame() in place
    // of Poll().
    service_ = std::make_unique<InputService>(std::move(*devices));
    service_->Advance(0.05f);
  }
  void TearDown() override {
    service_.reset();
    SdlInputTest::TearDown();
  }
  void Frame() { service_->Advance(0.066f); }

  static void Mouse(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
  }
  static void PadButton(SDL_Joystick* pad, int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    // Controller events name their pad by instance id, not by device index. They are pushed
    // directly because setting a virtual button twice before one update would leave only the last
    // value.
    e.cbutton.which = SDL_JoystickInstanceID(pad);
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
  }
  static void Finger(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    Push(e);
  }

  std::unique_ptr<InputService> service_;
};

TEST_F(SdlTapTest, APressAndReleaseWithinOneFrameArePressedThenReleased) {
  SDL_Joystick* pad = AttachPad("Tapped pad");
  // The pad has to be connected before its button events count. It gets number 1, which is
  // gamepads[0].
  Frame();
  ASSERT_TRUE(service_->state().gamepads[0].connected);
  // `press` queues one change; the other three read the control after a frame. The last case taps
  // the same pad button as the one before it but reads it by name, for pad 1 on the press and for
  // any pad otherwise.
  const struct {
    const char* control;
    std::function<void(bool)> press;
    std::function<bool()> down, held, up;
  } cases[] = {
      {"Escape key", [](bool d) { Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, d); },
       [&] { return service_->GetKeyDown(KeyCode::Escape); }, [&] { return service_->GetKey(KeyCode::Escape); },
       [&] { return service_->GetKeyUp(KeyCode::Escape); }},
      {"left mouse button", [](bool d) { Mouse(d); }, [&] { return service_->GetMouseButtonDown(0); },
       [&] { return service_->GetMouseButton(0); }, [&] { return service_->GetMouseButtonUp(0); }},
      {"pad button 0", [pad](bool d) { PadButton(pad, SDL_CONTROLLER_BUTTON_A, d); },
       [&] { return service_->GetGamepadButtonDown(1, 0); }, [&] { return service_->GetGamepadButton(1, 0); },
       [&] { return service_->GetGamepadButtonUp(1, 0); }},
      {"pad button 0 by name", [pad](bool d) { PadButton(pad, SDL_CONTROLLER_BUTTON_A, d); },
       [&] { return service_->GetKeyDown("joystick 1 button 0"); }, [&] { return service_->GetKey("joystick button 0"); },
       [&] { return service_->GetKeyUp("joystick button 0"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    c.press(true);
    c.press(false);
    // Both changes are waiting, but the frame shows the press and holds the release back for the
    // next one. Taking both at once would leave the control up and the tap lost.
    Frame();
    EXPECT_TRUE(c.down());
    EXPECT_TRUE(c.held());
    EXPECT_FALSE(c.up());
    Frame();
    EXPECT_FALSE(c.down());
    EXPECT_FALSE(c.held());
    EXPECT_TRUE(c.up());
    Frame();
    EXPECT_FALSE(c.up());

    // Released and pressed again within a frame: up in one frame, down in the next.
    c.press(true);
    Frame();
    c.press(false);
    c.press(true);
    Frame();
    EXPECT_TRUE(c.up());
    Frame();
    EXPECT_TRUE(c.down());
    // Leaves the control released, so that the next case, which may use the same button, starts
    // from rest.
    c.press(false);
    Frame();
    EXPECT_TRUE(c.up());
  }

  // Touches are spread out in the same way: Began in one frame, Ended in the next, then gone.
  Finger(true);
  Finger(false);
  Frame();
  ASSERT_EQ(service_->state().touches.size(), 1u);
  EXPECT_EQ(service_->state().touches[0].phase, TouchPhase::Began);
  Frame();
  ASSERT_EQ(service_->state().touches.size(), 1u);
  EXPECT_EQ(service_->state().touches[0].phase, TouchPhase::Ended);
  Frame();
  EXPECT_TRUE(service_->state().touches.empty());
}

// Ten taps are 20 changes, which at one change a frame would take 20 frames. The backlog therefore
// has to be cut short; 4 frames leave room for two whole taps.
TEST_F(SdlTapTest, MashingCannotLagAControlBehindThePlayer) {
  for (int tap = 0; tap < 10; ++tap) {
    Key(SDLK_e, SDL_SCANCODE_E, true);
    Key(SDLK_e, SDL_SCANCODE_E, false);
  }
  int frames = 0;
  // Counts the frames in which E is held or has just come up, and stops at the first quiet one.
  for (Frame(); service_->GetKey(KeyCode::E) || service_->GetKeyUp(KeyCode::E); Frame()) ++frames;
  EXPECT_LE(frames, 4) << "a burst of taps plays out over a few frames, not ten";
  // However the burst was shortened, its last event was a release, so the key must end up.
  EXPECT_FALSE(service_->GetKey(KeyCode::E));
}

}  // namespace
}  // namespace engine
