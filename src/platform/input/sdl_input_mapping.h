#pragma once

#include <cstdint>

#include "platform/input/key_code.h"
#include "platform/math/vector3.h"

namespace engine {

// How SDL's numbers become the game's: pure functions, so the tables can be checked without
// a device.

// The game's key code for an SDL key (`SDL_Keycode`), falling back to the key's position
// (`SDL_Scancode`) for letters and digits of layouts whose keys are not Latin letters.
// KeyCode::None for keys the game has no code for.
KeyCode KeyCodeFromSdl(int32_t sdlKey, int sdlScancode);

// Mouse button 0 (left), 1 (right), 2 (middle), 3 and 4 (side); -1 for buttons past the last.
int MouseButtonFromSdl(int sdlButton);

// The button's number in the common pad order (0 A, 1 B, 2 X, 3 Y, 4 left shoulder,
// 5 right shoulder, 6 back, 7 start, 8 left stick, 9 right stick, 10 guide); -1 for buttons
// outside it (the d-pad reads as axes).
int GamepadButtonFromSdl(int sdlButton);

// Stick axes to −1 … 1; `up` turns SDL's downward y into the game's upward one.
float StickFromSdl(int16_t value, bool up = false);
// Triggers to 0 … 1.
float TriggerFromSdl(int16_t value);

// SDL's acceleration (m/s², the device's axes, +y reading up at rest) in units of gravity,
// as the game reads it (−1 on y for a device standing upright).
Vector3 AccelerationFromSdl(const float data[3]);

}  // namespace engine
