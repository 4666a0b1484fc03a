// The buffer pool, one step at a time: what is handed out, what is kept, what
// is dropped.
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/dsvl_frame_pool.h"
#include "frame_pool_probe.h"

namespace {

constexpr int W = 4, H = 3;

// A top-down frame whose words say which frame and which place they are.
std::vector<uint32_t> Frame(uint32_t number) {
  std::vector<uint32_t> f(W * H);
  for (int i = 0; i < W * H; ++i) f[i] = number << 8 | (uint32_t)i;
  return f;
}

FrameDelivery Deliver(FramePool* pool, uint32_t number) {
  std::vector<uint32_t> f = Frame(number);
  return FramePoolDeliver(pool, reinterpret_cast<const uint8_t*>(f.data()), W * 4, W, H);
}

// Which frame a checked-out buffer holds, after checking that every word is
// that frame's, rows reversed; 0 if it holds anything else.
uint32_t FrameIn(const uint32_t* bottomUp) {
  uint32_t number = bottomUp[(H - 1) * W] >> 8;
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c)
      if (bottomUp[(H - 1 - r) * W + c] != (number << 8 | (uint32_t)(r * W + c))) return 0;
  return number;
}

struct Checkout {
  FramePoolHandle handle;
  const uint32_t* pixels;
  uint64_t sample;
};

bool Take(FramePool* pool, Checkout* out) {
  return FramePoolCheckout(pool, &out->handle, &out->pixels, &out->sample);
}

TEST(FramePool, CreationRefusesImpossibleCounts) {
  struct Case {
    int width, height, clients, perClient;
    bool made;
  } cases[] = {{W, H, 3, 3, true},   {W, H, 1, 1, true},  {W, H, 16, 4, true},
               {W, H, 0, 3, false},  {W, H, 3, 0, false}, {W, H, 17, 1, false},
               {W, H, 3, 22, false}, {0, H, 3, 3, false}, {W, -1, 3, 3, false},
               {1 << 30, 1 << 30, 3, 3, false}};
  for (const Case& c : cases)
    EXPECT_EQ(FramePoolCreate(c.width, c.height, c.clients, c.perClient) != nullptr, c.made)
        << c.width << " x " << c.height << ", " << c.clients << " x " << c.perClient;
}

TEST(FramePool, HandsOutTheNewestFrameBottomUp) {
  FramePool* pool = FramePoolCreate(W, H, 3, 3);
  Checkout a;
  EXPECT_FALSE(Take(pool, &a));  // nothing delivered yet
  EXPECT_EQ(Deliver(pool, 1), kFrameStored);
  EXPECT_EQ(Deliver(pool, 2), kFrameStored);
  ASSERT_TRUE(Take(pool, &a));
  EXPECT_EQ(FrameIn(a.pixels), 2u);
  EXPECT_EQ(a.sample, 2u);
  EXPECT_TRUE(FramePoolCheckin(pool, a.handle));
}

TEST(FramePool, HonoursTheSourceStrideAndRefusesOtherSizes) {
  FramePool* pool = FramePoolCreate(W, H, 3, 3);
  constexpr int kStride = W + 3;  // padded rows, as camera buffers often have
  std::vector<uint32_t> padded(kStride * H, 0xFFFFFFFFu);
  std::vector<uint32_t> f = Frame(7);
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) padded[r * kStride + c] = f[r * W + c];
  const auto* bytes = reinterpret_cast<const uint8_t*>(padded.data());
  EXPECT_EQ(FramePoolDeliver(pool, bytes, kStride * 4, W + 1, H), kFrameRefused);
  EXPECT_EQ(FramePoolDeliver(pool, bytes, kStride * 4, W, H - 1), kFrameRefused);
  EXPECT_EQ(FramePoolDeliver(pool, bytes, W * 4 - 4, W, H), kFrameRefused);
  ASSERT_EQ(FramePoolDeliver(pool, bytes, kStride * 4, W, H), kFrameStored);
  Checkout a;
  ASSERT_TRUE(Take(pool, &a));
  EXPECT_EQ(FrameIn(a.pixels), 7u);
}

// A source stored bottom-up is read from its top row with a negative stride;
// rows closer together than a row, either way, are refused.
TEST(FramePool, ReadsABottomUpSourceThroughANegativeStride) {
  FramePool* pool = FramePoolCreate(W, H, 3, 3);
  std::vector<uint32_t> f = Frame(9), bottomUp(W * H);
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c) bottomUp[(H - 1 - r) * W + c] = f[r * W + c];
  const auto* top = reinterpret_cast<const uint8_t*>(bottomUp.data() + (H - 1) * W);
  EXPECT_EQ(FramePoolDeliver(pool, top, -(W * 4 - 4), W, H), kFrameRefused);
  ASSERT_EQ(FramePoolDeliver(pool, top, -W * 4, W, H), kFrameStored);
  Checkout a;
  ASSERT_TRUE(Take(pool, &a));
  EXPECT_EQ(FrameIn(a.pixels), 9u);
  EXPECT_EQ(FramePoolCheckedOut(pool), 1);
  EXPECT_TRUE(FramePoolCheckin(pool, a.handle));
  EXPECT_EQ(FramePoolCheckedOut(pool), 0);
}

TEST(FramePool, ServesAtMostItsClientsAndRefusesStaleHandles) {
  FramePool* pool = FramePoolCreate(W, H, 3, 3);
  Deliver(pool, 1);
  Checkout c[4];
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Take(pool, &c[i]));
  EXPECT_FALSE(Take(pool, &c[3]));
  EXPECT_TRUE(FramePoolCheckin(pool, c[1].handle));
  EXPECT_FALSE(FramePoolCheckin(pool, c[1].handle));  // already returned
  ASSERT_TRUE(Take(pool, &c[3]));                      // the same ticket, a new generation
  EXPECT_FALSE(FramePoolCheckin(pool, c[1].handle));
  FramePoolHandle garbage = {0, 0, 0, 0};
  EXPECT_FALSE(FramePoolCheckin(pool, garbage));
  FramePoolHandle outside = c[0].handle;
  outside.ticket = 99;
  EXPECT_FALSE(FramePoolCheckin(pool, outside));
  for (int i : {0, 2, 3}) EXPECT_TRUE(FramePoolCheckin(pool, c[i].handle));
}

// Each held frame keeps the time it was published, on the steady clock,
// whatever came after it; a handle not checked out has none.
TEST(FramePool, HeldFrameTellsWhenItArrived) {
  auto steadyNs = [] {
    return (int64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  FramePool* pool = FramePoolCreate(W, H, 2, 2);
  const int64_t before = steadyNs();
  Deliver(pool, 1);
  const int64_t between = steadyNs();
  Checkout first, second;
  ASSERT_TRUE(Take(pool, &first));
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Deliver(pool, 2);
  ASSERT_TRUE(Take(pool, &second));
  const int64_t firstArrived = FramePoolArrival(pool, first.handle);
  EXPECT_GE(firstArrived, before);
  EXPECT_LE(firstArrived, between);
  EXPECT_GT(FramePoolArrival(pool, second.handle), between);
  EXPECT_TRUE(FramePoolCheckin(pool, first.handle));
  EXPECT_EQ(FramePoolArrival(pool, first.handle), 0);
  FramePoolHandle garbage = {0, 0, 0, 0};
  EXPECT_EQ(FramePoolArrival(pool, garbage), 0);
  // A checkout can tell it at once.
  Checkout again;
  int64_t arrived = 0;
  ASSERT_TRUE(FramePoolCheckout(pool, &again.handle, &again.pixels, nullptr, &arrived));
  EXPECT_EQ(arrived, FramePoolArrival(pool, second.handle));
  EXPECT_TRUE(FramePoolCheckin(pool, again.handle));
  EXPECT_TRUE(FramePoolCheckin(pool, second.handle));
}

// Three buffers, three holders: a fourth frame finds nothing free and is
// dropped at once; the held frames stay as they were.
TEST(FramePool, HeldBuffersAreNeverWrittenAndAFullPoolDrops) {
  FramePool* pool = FramePoolCreate(W, H, 3, 1);
  Checkout held[3];
  for (uint32_t n = 1; n <= 3; ++n) {
    ASSERT_EQ(Deliver(pool, n), kFrameStored);
    ASSERT_TRUE(Take(pool, &held[n - 1]));
  }
  EXPECT_EQ(Deliver(pool, 4), kFrameDropped);
  EXPECT_EQ(FramePoolDropped(pool), 1u);
  for (uint32_t n = 1; n <= 3; ++n) EXPECT_EQ(FrameIn(held[n - 1].pixels), n);

  EXPECT_TRUE(FramePoolCheckin(pool, held[0].handle));
  EXPECT_EQ(Deliver(pool, 5), kFrameStored);  // into frame 1's buffer, now free
  EXPECT_EQ(FrameIn(held[1].pixels), 2u);
  EXPECT_EQ(FrameIn(held[2].pixels), 3u);
  Checkout newest;
  ASSERT_TRUE(Take(pool, &newest));
  EXPECT_EQ(FrameIn(newest.pixels), 5u);
  EXPECT_EQ(newest.pixels, held[0].pixels);
}

// A buffer held by two users is written again only after both returned it.
TEST(FramePool, SharedBufferWaitsForEveryHolder) {
  FramePool* pool = FramePoolCreate(W, H, 2, 1);
  Deliver(pool, 1);
  Checkout a, b, c;
  ASSERT_TRUE(Take(pool, &a));
  ASSERT_TRUE(Take(pool, &b));
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_TRUE(FramePoolCheckin(pool, a.handle));
  EXPECT_EQ(Deliver(pool, 2), kFrameStored);  // into the other buffer
  EXPECT_EQ(Deliver(pool, 3), kFrameStored);  // over frame 2, which nobody holds
  EXPECT_EQ(FrameIn(b.pixels), 1u);
  ASSERT_TRUE(Take(pool, &c));
  EXPECT_EQ(FrameIn(c.pixels), 3u);
  EXPECT_EQ(Deliver(pool, 4), kFrameDropped);  // b still holds frame 1's buffer
  EXPECT_EQ(FrameIn(b.pixels), 1u);
  EXPECT_TRUE(FramePoolCheckin(pool, b.handle));
  EXPECT_EQ(Deliver(pool, 5), kFrameStored);
  EXPECT_EQ(FrameIn(c.pixels), 3u);
}

TEST(FramePool, SingleBufferIsReusedWhileNobodyHoldsIt) {
  FramePool* pool = FramePoolCreate(W, H, 1, 1);
  EXPECT_EQ(Deliver(pool, 1), kFrameStored);
  EXPECT_EQ(Deliver(pool, 2), kFrameStored);
  Checkout a;
  ASSERT_TRUE(Take(pool, &a));
  EXPECT_EQ(FrameIn(a.pixels), 2u);
  EXPECT_EQ(Deliver(pool, 3), kFrameDropped);
  EXPECT_EQ(FrameIn(a.pixels), 2u);
}

TEST(FramePool, WaitReturnsForSamplesNewerThanTheCallersLast) {
  FramePool* pool = FramePoolCreate(W, H, 3, 3);
  uint64_t seen = 0;
  EXPECT_FALSE(FramePoolWait(pool, &seen, 0));
  Deliver(pool, 1);
  Deliver(pool, 2);
  EXPECT_TRUE(FramePoolWait(pool, &seen, 0));
  EXPECT_EQ(seen, 2u);
  EXPECT_FALSE(FramePoolWait(pool, &seen, 0));
  EXPECT_EQ(Deliver(pool, 3), kFrameStored);
  EXPECT_TRUE(FramePoolWait(pool, &seen, 0));
  EXPECT_EQ(seen, 3u);
}

// Waiting without limit: one new frame wakes every waiter.
TEST(FramePool, OneFrameWakesEveryWaiter) {
  FramePool* pool = FramePoolCreate(W, H, 3, 3);
  std::vector<std::thread> waiters;
  uint64_t seen[3] = {0, 0, 0};
  for (uint64_t& s : seen) waiters.emplace_back([pool, &s] { FramePoolWait(pool, &s, -1); });
  Deliver(pool, 1);
  for (std::thread& t : waiters) t.join();
  for (uint64_t s : seen) EXPECT_EQ(s, 1u);
}

}  // namespace
