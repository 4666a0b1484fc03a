/*
 * Passes the newest frame from producers to users through a fixed set of buffers. FramePoolDeliver
 * reserves a buffer under the lock, copies without it and publishes under it again. FramePoolWait
 * sleeps until a publication, FramePoolCheckout hands out the newest buffer against a ticket, and
 * FramePoolCheckin ends that hold. Checkouts take only the newest buffer, so the holders of an
 * older one can only become fewer until it is free for another delivery.
 */
#include "dsvl_frame_pool.h"

#include "frame_signal.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

FramePool* FramePoolCreate(int32_t width, int32_t height, int clients, int buffersPerClient) {
  if (width <= 0 || height <= 0) return nullptr;
  if (clients < 1 || clients > kFramePoolMaxClients) return nullptr;
  // Dividing the limit avoids an overflow in the product: 16 clients may have at most 4 buffers
  // each, 64 in all.
  if (buffersPerClient < 1 || buffersPerClient > kFramePoolMaxBuffers / clients) return nullptr;
  int buffers = clients * buffersPerClient;
  uint64_t words = (uint64_t)width * (uint64_t)height;
  uint64_t bytes = words * (uint64_t)buffers * sizeof(uint32_t);
  // A product that wrapped round 64 bits does not divide back to words.
  if (bytes / sizeof(uint32_t) / (uint64_t)buffers != words || bytes > SIZE_MAX) return nullptr;

  auto* storage = static_cast<uint32_t*>(std::malloc((size_t)bytes));
  if (!storage) return nullptr;
  auto* pool = new (std::nothrow) FramePool;
  if (!pool) {
    std::free(storage);
    return nullptr;
  }
  pool->width = width;
  pool->height = height;
  pool->clientLimit = clients;
  pool->bufferCount = buffers;
  pool->storage = storage;
  for (int b = 0; b < kFramePoolMaxBuffers; ++b) {
    pool->holders[b] = 0;
    pool->writing[b] = false;
    pool->sequenceOf[b] = 0;
    pool->arrivedAt[b] = 0;
  }
  pool->newest = -1;
  pool->sequence = 0;
  pool->dropped = 0;
  for (FramePoolTicket& t : pool->tickets) t = FramePoolTicket{-1, 0};
  pool->nextGeneration = 1;
  return pool;
}

namespace {

// The copy at the heart of a delivery, rows reversed; a plain loop over rows.
void CopyReversed(uint32_t* bottomUp, const uint8_t* topDown, ptrdiff_t strideBytes,
                  int32_t width, int32_t height) {
  size_t rowBytes = (size_t)width * sizeof(uint32_t);
  // With 240 rows, source row 0 lands in row 239 and source row 239 in row 0.
  for (int32_t r = 0; r < height; ++r)
    std::memcpy(bottomUp + (size_t)(height - 1 - r) * (size_t)width, topDown + r * strideBytes,
                rowBytes);
}

}  // namespace

FrameDelivery FramePoolDeliver(FramePool* pool, const uint8_t* topDown, ptrdiff_t strideBytes,
                               int32_t width, int32_t height) {
  if (width != pool->width || height != pool->height) return kFrameRefused;
  const ptrdiff_t rowBytes = (ptrdiff_t)width * (ptrdiff_t)sizeof(uint32_t);
  // The stride's size must cover a row in either direction: at width 320 a row is 1280 bytes, so
  // strides from -1279 to 1279 are refused.
  if (strideBytes < rowBytes && strideBytes > -rowBytes) return kFrameRefused;

  // Pick a buffer nobody holds, keeping the newest frame for checkouts while
  // the copy runs; only when nothing else is free is the newest overwritten.
  int target = -1;
  {
    std::lock_guard<std::mutex> guard(pool->lock);
    for (int b = 0; b < pool->bufferCount && target < 0; ++b)
      if (b != pool->newest && pool->holders[b] == 0 && !pool->writing[b]) target = b;
    if (target < 0 && pool->newest >= 0 && pool->holders[pool->newest] == 0 &&
        !pool->writing[pool->newest]) {
      target = pool->newest;
      // Checkouts fail from here until the copy is published, so nobody gets a half-written frame.
      pool->newest = -1;
    }
    if (target < 0) {
      ++pool->dropped;
      return kFrameDropped;
    }
    // Keeps other deliveries off this buffer once the lock is released.
    pool->writing[target] = true;
  }

  // Outside the lock: nobody can check this buffer out while it is written.
  size_t frameWords = (size_t)width * (size_t)height;
  CopyReversed(pool->storage + (size_t)target * frameWords, topDown, strideBytes, width, height);

  {
    std::lock_guard<std::mutex> guard(pool->lock);
    pool->writing[target] = false;
    // Frames are numbered in the order their copies finish, so with two deliveries at once the
    // later finisher is the newest.
    pool->newest = target;
    pool->sequenceOf[target] = ++pool->sequence;
    pool->arrivedAt[target] = FrameSignalNowNs();
  }
  pool->arrived.notify_all();
  return kFrameStored;
}

bool FramePoolCheckout(FramePool* pool, FramePoolHandle* handle, const uint32_t** pixels,
                       uint64_t* sampleNumber, int64_t* arrivedNs) {
  std::lock_guard<std::mutex> guard(pool->lock);
  if (pool->newest < 0) return false;
  int ticket = -1;
  // Each checkout takes its own ticket, even when several hold the same buffer.
  for (int t = 0; t < pool->clientLimit && ticket < 0; ++t)
    if (pool->tickets[t].buffer < 0) ticket = t;
  if (ticket < 0) return false;

  int buffer = pool->newest;
  uint32_t generation = pool->nextGeneration++;
  // After the counter wraps round, 0 is skipped.
  if (pool->nextGeneration == 0) pool->nextGeneration = 1;
  pool->tickets[ticket] = FramePoolTicket{buffer, generation};
  ++pool->holders[buffer];
  *handle = FramePoolHandle{kFramePoolHandleTag, (uint32_t)ticket, generation, 0};
  *pixels = pool->storage + (size_t)buffer * (size_t)pool->width * (size_t)pool->height;
  if (sampleNumber) *sampleNumber = pool->sequenceOf[buffer];
  if (arrivedNs) *arrivedNs = pool->arrivedAt[buffer];
  return true;
}

bool FramePoolCheckin(FramePool* pool, const FramePoolHandle& handle) {
  if (handle.tag != kFramePoolHandleTag) return false;
  std::lock_guard<std::mutex> guard(pool->lock);
  if (handle.ticket >= (uint32_t)pool->clientLimit) return false;
  FramePoolTicket& t = pool->tickets[handle.ticket];
  // A second checkin finds the ticket free, or taken again under another generation, and is
  // refused without touching the new holder's count.
  if (t.buffer < 0 || t.generation != handle.generation) return false;
  --pool->holders[t.buffer];
  t.buffer = -1;
  return true;
}

bool FramePoolWait(FramePool* pool, uint64_t* lastSeen, int32_t timeoutMs) {
  std::unique_lock<std::mutex> guard(pool->lock);
  // Tested before any sleep, so a frame already published returns at once. Frames in between are
  // skipped: with *lastSeen at 3 and the sequence at 6, one call moves it to 6.
  auto newer = [&] { return pool->sequence > *lastSeen; };
  if (timeoutMs < 0) {
    pool->arrived.wait(guard, newer);
  } else if (!pool->arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs), newer)) {
    return false;
  }
  *lastSeen = pool->sequence;
  return true;
}

int FramePoolCheckedOut(FramePool* pool) {
  std::lock_guard<std::mutex> guard(pool->lock);
  int n = 0;
  // Counts tickets, not buffers: two users of one frame count as two.
  for (int t = 0; t < pool->clientLimit; ++t) n += pool->tickets[t].buffer >= 0;
  return n;
}
