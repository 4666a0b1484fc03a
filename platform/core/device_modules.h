// What a device owes the core's run-time modules: the entry "DirectDrawCreate"
// of its built-in "ddraw.dll".
#pragma once

#include "platform/ddraw.h"

namespace device {

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** directDraw, IUnknown* outer);

}  // namespace device
