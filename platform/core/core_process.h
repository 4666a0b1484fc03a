// What the core's process calls offer devices: the words FormatMessageA gives
// for a last-error code.
#pragma once

#include "platform/win32.h"

namespace core {

// From now on FormatMessageA gives `text` for `code` (never for 0, which is
// no error). A few codes are kept, the oldest giving way. From any thread.
void SetErrorText(DWORD code, const char* text);
// The words kept for `code`, or null; valid until they are set again.
const char* ErrorText(DWORD code);
// Forgets every code's words.
void ForgetErrorTexts();

}  // namespace core
