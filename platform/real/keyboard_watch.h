// The keyboard watch behind GetAsyncKeyState (keyboard_xinput2.cpp).
#pragma once

namespace real {

// Opens the watch now, if it is not open yet: keys count from here on. The
// display calls it as our window is shown, so that a key pressed as soon as
// the window appears is seen even before the program's first query; without
// a window the first query opens it. Main thread only.
void KeyboardWatchOpen();

}  // namespace real
