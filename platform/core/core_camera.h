// What the core's camera library offers devices: the target a capture
// delivers its frames into, which is the source's pool once
// EnableMemoryBuffer has made it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "dsvl_frame_pool.h"

struct FrameTarget {
  std::atomic<FramePool*> pool{nullptr};
};

namespace core {

// Copies a top-down frame (rows `strideBytes` apart; negative for a frame
// stored bottom-up, from its top row) into the target's pool, as
// FramePoolDeliver does, and tells the device of a frame stored
// (device::CaptureFramePublished). Refused before the pool exists. From any
// thread.
FrameDelivery CaptureDeliver(FrameTarget* target, const uint8_t* topDown, ptrdiff_t strideBytes,
                             int32_t width, int32_t height);

// Buffers of the target's pool checked out and not yet checked in (0 before
// the pool exists).
int CaptureCheckedOut(FrameTarget* target);

}  // namespace core
