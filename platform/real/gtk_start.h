// GTK for the real backend: the format dialog, the system menu and any other
// GTK window of ours start it here, so it comes up once and always the same way.
#pragma once

namespace real {

// Starts GTK once, on the X display that our SDL windows use, and leaves the
// program's locale as it is. False when there is no X display; the first
// answer stands. Main thread only.
bool GtkStart();

}  // namespace real
