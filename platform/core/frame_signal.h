// The camera's frame signal: when a camera frame arrived and when one was
// taken, for whoever paces itself to the camera or measures how late a
// picture is (the real present, its statistics, and anything else that
// follows the camera's pictures). The camera library raises it; nothing
// else does.
//
// The contract:
// - FrameSignalArrived: a frame is in a source's pool and may be checked
//   out now. Raised by
//   core::CaptureDeliver on the delivering thread, after the frame is
//   stored; a dropped or refused frame raises nothing.
// - FrameSignalTaken: the calling thread has just checked out frame
//   `number`, which arrived at `arrivedNs` (FrameSignalNowNs's clock).
//   Raised by CheckoutMemoryBuffer on the checking-out thread. Takes are
//   kept per taking thread (kFrameSignalThreads of them), because a
//   picture is made from the frame its own thread took: the main loop's
//   grab, not the holder threads beside it.
// - A thread that shows pictures asks what it took last
//   (FrameSignalLastTaken) and waits for a newer frame than that
//   (FrameSignalAwait), never for one it has taken already.
// All calls are safe from any thread; none allocates after the first.
#pragma once

#include <cstdint>

// The one clock of the platform: monotonic, in nanoseconds. Frame arrivals,
// pacing and latency figures are all read off it, so they agree.
int64_t FrameSignalNowNs();

void FrameSignalArrived();
void FrameSignalTaken(uint64_t number, int64_t arrivedNs);

constexpr int kFrameSignalThreads = 16;

struct FrameTake {
  uint64_t number;          // 0: this thread has taken none
  int64_t arrivedNs;        // when that frame arrived
  uint64_t arrivalsBefore;  // arrivals counted when it was taken
};
// What the calling thread took last; number 0 before its first take.
FrameTake FrameSignalLastTaken();

// Arrivals so far, over every source.
uint64_t FrameSignalArrivals();

// Waits until a frame arrives that the calling thread has not had the chance
// to take (one after its last take), until `otherFd` (-1 for none) is
// readable, or at most `longestNs`. Returns at once for a thread that has
// never taken a frame: it follows no camera.
void FrameSignalAwait(int otherFd, int64_t longestNs);
