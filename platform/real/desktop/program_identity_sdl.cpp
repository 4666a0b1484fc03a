// What tells the desktop which program a window belongs to: its class and
// its icon, as the program handed them over, set on every window before it
// is shown. The icon is built into the binary, the way an executable's icon
// resource is on Windows, so nothing is read at run time.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <string>

#include "real/real_internal.h"

void real::SetProgramIdentity(SDL_Window* window) {
  const ProgramIdentity& program = TheProgramIdentity();
  // The class (WM_CLASS) is the application id, which the desktop entry names
  // as its StartupWMClass, so that docks group the window with the entry.
  // Set here rather than through SDL's environment variable: by now the
  // camera's threads run, and changing the environment under them is unsafe.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (program.applicationId && SDL_GetWindowWMInfo(window, &info) &&
      info.subsystem == SDL_SYSWM_X11) {
    std::string id = program.applicationId;  // Xlib takes it writable
    XClassHint hint{id.data(), id.data()};
    XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
  }

  // SDL copies the pixels (on X11 into _NET_WM_ICON), so the surface only
  // lends them for the call.
  if (!program.icon) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(program.icon), program.iconSize, program.iconSize, 32,
      program.iconSize * (int)sizeof(uint32_t), SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
