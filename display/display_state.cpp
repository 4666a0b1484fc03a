#include "display/display_internal.h"

// Static storage: every field is zero until the first open.
DisplayState displayState;
const Pixel32* displayPicture;
const Pixel32* displayConverted;

const DisplayState& DisplayStateView() { return displayState; }
