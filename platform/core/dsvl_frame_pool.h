// The camera library's buffer pool: the frames a producer (a capture device,
// or a test) delivers are copied, rows reversed, into buffers of the pool,
// and users check the newest one out and back in. A checked-out buffer
// is never written until every user holding it has checked it in; when every
// buffer is held the arriving frame is dropped, so the producer never waits.
// Independent of GStreamer. All calls are safe from several threads at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

constexpr int kFramePoolMaxClients = 16;
constexpr int kFramePoolMaxBuffers = 64;

struct FramePoolTicket {
  int buffer;           // buffer it holds, -1 when free
  uint32_t generation;  // changes on every checkout, so a stale handle is refused
};

struct FramePool {
  int32_t width, height;  // words per row, rows
  int clientLimit;        // checkouts outstanding at most
  int bufferCount;
  uint32_t* storage;      // bufferCount * width * height words

  std::mutex lock;
  std::condition_variable arrived;
  int holders[kFramePoolMaxBuffers];    // checkouts holding each buffer
  bool writing[kFramePoolMaxBuffers];   // a delivery is copying into it
  int newest;                           // buffer of the newest frame, -1 before the first
  uint64_t sequence;                    // frames published so far
  uint64_t sequenceOf[kFramePoolMaxBuffers];  // which frame each buffer holds
  int64_t arrivedAt[kFramePoolMaxBuffers];    // when it was published, FrameSignalNowNs
  uint64_t dropped;                     // frames dropped because every buffer was held
  FramePoolTicket tickets[kFramePoolMaxClients];
  uint32_t nextGeneration;
};

// The handle's 16 bytes as the pool reads them.
struct FramePoolHandle {
  uint32_t tag;  // kFramePoolHandleTag
  uint32_t ticket;
  uint32_t generation;
  uint32_t unused;
};
constexpr uint32_t kFramePoolHandleTag = 0x6D6F7A65;  // "moze"

enum FrameDelivery { kFrameStored, kFrameDropped, kFrameRefused };

// Creates a pool of clients x buffersPerClient buffers of width x height words;
// null when the counts are outside 1..kFramePoolMaxClients and
// 1..kFramePoolMaxBuffers (in total), the size is not positive, or memory is
// short. Pools are never freed: threads may wait in one until the process ends.
FramePool* FramePoolCreate(int32_t width, int32_t height, int clients, int buffersPerClient);

// Copies a top-down frame of width x height words, `strideBytes` apart, into a
// free buffer with its rows reversed and makes it the newest. A negative
// stride reads a frame stored bottom-up from its last row: `topDown` is then
// the picture's top row. A frame of another size, or whose rows overlap, is
// refused; without a free buffer it is dropped.
FrameDelivery FramePoolDeliver(FramePool* pool, const uint8_t* topDown, ptrdiff_t strideBytes,
                               int32_t width, int32_t height);

// Hands out the newest frame: false before the first frame or while
// clientLimit buffers are checked out. `sampleNumber` (may be null) gets the
// frame's number, counted from 1; `arrivedNs` (may be null) when it was
// published (FrameSignalNowNs).
bool FramePoolCheckout(FramePool* pool, FramePoolHandle* handle, const uint32_t** pixels,
                       uint64_t* sampleNumber, int64_t* arrivedNs = nullptr);
// False for a handle that is not checked out (never was, or already returned).
bool FramePoolCheckin(FramePool* pool, const FramePoolHandle& handle);

// Waits until a frame newer than *lastSeen is published (timeoutMs < 0: no
// limit), then sets *lastSeen to the newest frame's number. False on timeout.
bool FramePoolWait(FramePool* pool, uint64_t* lastSeen, int32_t timeoutMs);

// Checkouts outstanding.
int FramePoolCheckedOut(FramePool* pool);
