// The program's class and icon as the program handed them over, for every
// window the real device makes (SDL's and GTK's).
#include "platform/launcher.h"
#include "real/real_internal.h"

namespace {
real::ProgramIdentity identity;
}  // namespace

void SetProgramClassAndIcon(const char* applicationId, const uint32_t* icon, int iconSize) {
  identity.applicationId = applicationId;
  identity.icon = iconSize > 0 ? icon : nullptr;
  identity.iconSize = icon ? iconSize : 0;
}

const real::ProgramIdentity& real::TheProgramIdentity() { return identity; }
