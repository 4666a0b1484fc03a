// Simulated run-time modules: "ddraw.dll" (any letter case) is built in; no
// other library exists.
#include <strings.h>

#include <cstring>

#include "display_sim_internal.h"
#include "sim/sim.h"

namespace {
int ddrawModule;  // its address is the module handle
int ddrawLoads = 0;

HMODULE DdrawHandle() { return reinterpret_cast<HMODULE>(&ddrawModule); }
}  // namespace

// The handle is a fixed address, so one kept from before the reset works again only after a new
// load.
void sim::internal::ResetModules() { ddrawLoads = 0; }
int sim::LibraryLoads() { return ddrawLoads; }

HMODULE LoadLibraryA(LPCSTR fileName) {
  sim::Record("LoadLibraryA");
  if (sim::ShouldFail("LoadLibraryA")) return nullptr;
  if (!fileName || strcasecmp(fileName, "ddraw.dll") != 0) return nullptr;
  // Every load returns the same handle and needs its own FreeLibrary; the library counts as loaded
  // until the last one.
  ++ddrawLoads;
  return DdrawHandle();
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  sim::Record("GetProcAddress");
  if (sim::ShouldFail("GetProcAddress")) return nullptr;
  // The handle value outlives the library, so the load count decides whether it may still be used.
  if (module != DdrawHandle() || ddrawLoads == 0 || !procName) return nullptr;
  // Unlike the library's name, the procedure's name must match in letter case.
  if (std::strcmp(procName, "DirectDrawCreate") != 0) return nullptr;
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&sim::internal::DirectDrawCreate));
}

BOOL FreeLibrary(HMODULE module) {
  sim::Record("FreeLibrary");
  // A free without a matching load is refused, which keeps the count from going below zero.
  if (module != DdrawHandle() || ddrawLoads == 0) return FALSE;
  --ddrawLoads;
  return TRUE;
}
