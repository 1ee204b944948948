/*
 * Turns SDL's key, button, axis and sensor numbers into the ones the game uses. Every function
 * here depends on its arguments alone and keeps no state, so call order does not matter. A key is
 * tried as an ASCII keycode, then in the table of special keys, and last by its position on the
 * keyboard. Input with no counterpart comes back as KeyCode::None for a key or -1 for a button.
 */
#include "platform/input/sdl_input_mapping.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {
namespace {

// One table row: an SDL keycode and the number that is cast straight to KeyCode.
struct KeyPair {
  SDL_Keycode sdl;
  int code;
};

// The classic numbers for keys outside ASCII.
constexpr KeyPair kSpecialKeys[] = {
    {SDLK_KP_0, 256},         {SDLK_KP_1, 257},        {SDLK_KP_2, 258},        {SDLK_KP_3, 259},
    {SDLK_KP_4, 260},         {SDLK_KP_5, 261},        {SDLK_KP_6, 262},        {SDLK_KP_7, 263},
    {SDLK_KP_8, 264},         {SDLK_KP_9, 265},        {SDLK_KP_PERIOD, 266},   {SDLK_KP_DIVIDE, 267},
    {SDLK_KP_MULTIPLY, 268},  {SDLK_KP_MINUS, 269},    {SDLK_KP_PLUS, 270},     {SDLK_KP_ENTER, 271},
    {SDLK_KP_EQUALS, 272},    {SDLK_UP, 273},          {SDLK_DOWN, 274},        {SDLK_RIGHT, 275},
    {SDLK_LEFT, 276},         {SDLK_INSERT, 277},      {SDLK_HOME, 278},        {SDLK_END, 279},
    {SDLK_PAGEUP, 280},       {SDLK_PAGEDOWN, 281},    {SDLK_F1, 282},          {SDLK_F2, 283},
    {SDLK_F3, 284},           {SDLK_F4, 285},          {SDLK_F5, 286},          {SDLK_F6, 287},
    {SDLK_F7, 288},           {SDLK_F8, 289},          {SDLK_F9, 290},          {SDLK_F10, 291},
    {SDLK_F11, 292},          {SDLK_F12, 293},         {SDLK_F13, 294},         {SDLK_F14, 295},
    {SDLK_F15, 296},          {SDLK_NUMLOCKCLEAR, 300}, {SDLK_CAPSLOCK, 301},   {SDLK_SCROLLLOCK, 302},
    {SDLK_RSHIFT, 303},       {SDLK_LSHIFT, 304},      {SDLK_RCTRL, 305},       {SDLK_LCTRL, 306},
    {SDLK_RALT, 307},         {SDLK_LALT, 308},        {SDLK_LGUI, 311},        {SDLK_RGUI, 312},
    {SDLK_MODE, 313},         {SDLK_HELP, 315},        {SDLK_PRINTSCREEN, 316}, {SDLK_SYSREQ, 317},
    {SDLK_MENU, 319},         {SDLK_APPLICATION, 319}, {SDLK_PAUSE, 19},        {SDLK_CLEAR, 12},
};

// Counts on SDL numbering the letters A to Z and the digits 1 to 9 without gaps: SDL_SCANCODE_C is
// two past A and gives 'a' + 2, which is 'c'. SDL places 0 after 9, so it needs its own test.
KeyCode FromScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<KeyCode>('a' + (scancode - SDL_SCANCODE_A));
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<KeyCode>('1' + (scancode - SDL_SCANCODE_1));
  }
  if (scancode == SDL_SCANCODE_0) return KeyCode::Alpha0;
  return KeyCode::None;
}

}  // namespace

KeyCode KeyCodeFromSdl(int32_t sdlKey, int sdlScancode) {
  // ASCII keycodes serve as key codes unchanged. 0 is SDL's unknown key and must go on to the
  // scancode. So does a Cyrillic letter such as 1092: it is in no table row, and its position
  // decides.
  if (sdlKey > 0 && sdlKey < 128) {
    // Letters have one code each, the lower-case one: 65 ('A') becomes 97.
    const int lower = sdlKey >= 'A' && sdlKey <= 'Z' ? sdlKey - 'A' + 'a' : sdlKey;
    return static_cast<KeyCode>(lower);
  }
  for (const KeyPair& pair : kSpecialKeys) {
    if (pair.sdl == sdlKey) return static_cast<KeyCode>(pair.code);
  }
  return FromScancode(sdlScancode);
}

int MouseButtonFromSdl(int sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    // SDL counts the middle button as 2 and the right one as 3, so subtracting one would swap
    // them.
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    // Further buttons just shift down by one: 6 gives 5, 7 gives 6, and 8 gives -1.
    default: return sdlButton >= 1 && sdlButton <= 7 ? sdlButton - 1 : -1;
  }
}

int GamepadButtonFromSdl(int sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: return 0;
    case SDL_CONTROLLER_BUTTON_B: return 1;
    case SDL_CONTROLLER_BUTTON_X: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    case SDL_CONTROLLER_BUTTON_BACK: return 6;
    case SDL_CONTROLLER_BUTTON_START: return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 9;
    case SDL_CONTROLLER_BUTTON_GUIDE: return 10;
    default: return -1;
  }
}

float StickFromSdl(int16_t value, bool up) {
  // The negative side reaches -32768, which divides to slightly below -1; the clamp keeps both
  // ends symmetric, also after the sign flip.
  const float unit = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
  return up ? -unit : unit;
}

float TriggerFromSdl(int16_t value) { return std::clamp(static_cast<float>(value) / 32767.0f, 0.0f, 1.0f); }

Vector3 AccelerationFromSdl(const float data[3]) {
  // The minus sign turns all three axes, since a sensor at rest measures the push against gravity
  // and the game wants gravity's own direction.
  const float toGravity = -1.0f / SDL_STANDARD_GRAVITY;
  return {data[0] * toGravity, data[1] * toGravity, data[2] * toGravity};
}

}  // namespace engine
