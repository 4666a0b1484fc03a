// What a device owes the core's keyboard (core/keyboard.cpp): the key events
// that have arrived, fed in when the core asks.
#pragma once

namespace device {

// Feeds the core every key event that has arrived since the last call
// (core_keyboard.h), without waiting for more. False when the device has no
// keyboard to watch: every key then reads as up. Main thread only.
bool KeyboardReadEvents();

}  // namespace device
