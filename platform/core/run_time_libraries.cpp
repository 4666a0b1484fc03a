// Libraries loaded at run time (LoadLibraryA, GetProcAddress, FreeLibrary):
// "ddraw.dll" (any letter case) is built in, answered by the core's
// DirectDraw; no other library exists.
#include <strings.h>

#include <cstring>

#include "core.h"
#include "device.h"
#include "platform/win32.h"

namespace {
int ddrawModule;  // its address is the module handle (HMODULE, as Win32 calls it)
int ddrawLoads = 0;

HMODULE DdrawHandle() { return reinterpret_cast<HMODULE>(&ddrawModule); }
}  // namespace

int core::LibraryLoads() { return ddrawLoads; }
void core::ResetRunTimeLibraries() { ddrawLoads = 0; }

HMODULE LoadLibraryA(LPCSTR fileName) {
  device::TraceCall("LoadLibraryA");
  if (device::CallFails("LoadLibraryA")) return nullptr;
  if (!fileName || strcasecmp(fileName, "ddraw.dll") != 0) return nullptr;
  ++ddrawLoads;
  return DdrawHandle();
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  device::TraceCall("GetProcAddress");
  if (device::CallFails("GetProcAddress")) return nullptr;
  if (module != DdrawHandle() || ddrawLoads == 0 || !procName) return nullptr;
  if (std::strcmp(procName, "DirectDrawCreate") != 0) return nullptr;
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&core::DirectDrawCreate));
}

BOOL FreeLibrary(HMODULE module) {
  device::TraceCall("FreeLibrary");
  if (module != DdrawHandle() || ddrawLoads == 0) return FALSE;
  --ddrawLoads;
  return TRUE;
}
