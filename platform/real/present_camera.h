// What the present knows of the camera, told by the camera library: which
// frame each thread last checked out, and that a new one was published.
// Free of SDL, so the camera library can include it. Safe from any thread.
#pragma once

#include <cstdint>

namespace real {

// The frame that this thread has just checked out: its number and when it
// arrived (steady clock, nanoseconds). A present on the same thread shows a
// picture made from it.
void PresentNoteFrameTaken(uint64_t number, int64_t arrivedNs);

// A new frame is in the camera's pool.
void PresentNoteFramePublished();

}  // namespace real
