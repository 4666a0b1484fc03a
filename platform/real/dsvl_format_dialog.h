// The camera library's format dialog: a list of capture modes, OK and Cancel.
#pragma once

#include <string>
#include <vector>

constexpr const char* kFormatDialogTitle = "Camera format";

// Shows the lines as one list with `preselected` chosen and waits for the
// user. Returns the index of the line chosen with OK (or by activating it with
// Enter or a double click); -1 when the dialog is cancelled, closed, or cannot
// be shown (no display).
int FormatDialogRun(const std::vector<std::string>& lines, int preselected);
