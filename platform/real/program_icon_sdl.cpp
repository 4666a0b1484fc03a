// The program's own icon on every window it creates, the way an executable's
// icon resource gives one on Windows: the pixels are built into the binary,
// so nothing is read at run time.
#include "app/desktop/icons/program_icon.h"
#include "display_real.h"

void real::SetProgramIcon(SDL_Window* window) {
  // SDL copies the pixels (on X11 into _NET_WM_ICON), so the surface only
  // lends them for the call.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(kProgramIcon), kProgramIconSize, kProgramIconSize, 32,
      kProgramIconSize * (int)sizeof(uint32_t), SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
