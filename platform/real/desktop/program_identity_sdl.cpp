// What tells the desktop which program a window belongs to: its class and
// its icon, set on every window before it is shown. The icon is built into
// the binary, the way an executable's icon resource is on Windows, so nothing
// is read at run time.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include "app/desktop/icons/program_icon.h"
#include "real/real_internal.h"

void real::SetProgramIdentity(SDL_Window* window) {
  // The class (WM_CLASS) is the application id, which the desktop entry names
  // as its StartupWMClass, so that docks group the window with the entry.
  // Set here rather than through SDL's environment variable: by now the
  // camera's threads run, and changing the environment under them is unsafe.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    char id[] = MOZERIA_APP_ID;
    XClassHint hint{id, id};
    XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
  }

  // SDL copies the pixels (on X11 into _NET_WM_ICON), so the surface only
  // lends them for the call.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(kProgramIcon), kProgramIconSize, kProgramIconSize, 32,
      kProgramIconSize * (int)sizeof(uint32_t), SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
