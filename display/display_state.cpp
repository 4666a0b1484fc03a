#include "display/display_internal.h"

// Static storage: every field is zero until the first open.
DisplayState displayState;

const DisplayState& DisplayStateView() { return displayState; }
