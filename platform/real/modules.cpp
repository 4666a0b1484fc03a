// Run-time modules: "ddraw.dll" (any letter case) is built in, answered by
// our DirectDraw over SDL; no other library is looked for.
#include <strings.h>

#include <cstring>

#include "display_real.h"

namespace {
int ddrawModule;  // its address is the module handle
int ddrawLoads = 0;
HMODULE DdrawHandle() { return reinterpret_cast<HMODULE>(&ddrawModule); }
}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (!fileName || strcasecmp(fileName, "ddraw.dll") != 0) return nullptr;
  ++ddrawLoads;
  return DdrawHandle();
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (module != DdrawHandle() || ddrawLoads == 0 || !procName) return nullptr;
  if (std::strcmp(procName, "DirectDrawCreate") != 0) return nullptr;
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&real::DirectDrawCreate));
}

BOOL FreeLibrary(HMODULE module) {
  if (module != DdrawHandle() || ddrawLoads == 0) return FALSE;
  --ddrawLoads;
  return TRUE;
}
