// What only the tests ask of a buffer pool, read from its record: when a held
// frame arrived, and how many frames were dropped.
#pragma once

#include <cstdint>
#include <mutex>

#include "core/dsvl_frame_pool.h"

// When the frame a handle holds was published (FrameSignalNowNs); 0 for a
// handle that is not checked out.
inline int64_t FramePoolArrival(FramePool* pool, const FramePoolHandle& handle) {
  if (handle.tag != kFramePoolHandleTag) return 0;
  std::lock_guard<std::mutex> guard(pool->lock);
  if (handle.ticket >= (uint32_t)pool->clientLimit) return 0;
  const FramePoolTicket& t = pool->tickets[handle.ticket];
  if (t.buffer < 0 || t.generation != handle.generation) return 0;
  return pool->arrivedAt[t.buffer];
}

// Frames dropped so far because every buffer was held.
inline uint64_t FramePoolDropped(FramePool* pool) {
  std::lock_guard<std::mutex> guard(pool->lock);
  return pool->dropped;
}
