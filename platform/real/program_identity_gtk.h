// The program's class and icon for GTK's windows, as SDL's windows get them
// (program_identity_sdl.cpp), so that a dock shows every window of the
// program under its menu entry and icon.
#pragma once

namespace real {

// Call once GTK is started, before it shows a window.
void GtkProgramIdentity();

}  // namespace real
