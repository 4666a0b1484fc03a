// The real platform's side of GetLastError and FormatMessageA: a call that
// fails leaves a code and the words that explain it to the user.
#pragma once

#include "platform/win32.h"

namespace real {

// Sets the calling thread's last error to `code`; FormatMessageA then gives
// `text` for that code until another text is set.
void SetLastErrorText(DWORD code, const char* text);

}  // namespace real
