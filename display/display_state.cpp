#include "display/display_internal.h"

// Static storage: every field is zero until the first open.
DisplayState displayState;
const Pixel32* displayPicture;

const DisplayState& DisplayStateView() { return displayState; }
