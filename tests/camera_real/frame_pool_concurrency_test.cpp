// The pool under load, the way the program uses it: a producer delivers
// thousands of stamped frames while two holders (30 ms and 157 ms in the
// program, shortened here) and a grab loop check buffers out and in. Run under
// ThreadSanitizer too (label tsan).
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/dsvl_frame_pool.h"

namespace {

constexpr int W = 64, H = 48, kWords = W * H;
constexpr int kFrames = 4000;

uint32_t Mix(uint32_t number, uint32_t i) {
  uint32_t x = number * 0x9E3779B1u ^ (i + 1) * 0x85EBCA77u;
  return x ^ x >> 15;
}

// Top-down frame `number`: word 0 its number, the last word the sum of all
// the others, the rest depending on both number and place.
void Stamp(uint32_t* frame, uint32_t number) {
  frame[0] = number;
  uint32_t sum = number;
  for (int i = 1; i < kWords - 1; ++i) sum += frame[i] = Mix(number, (uint32_t)i);
  frame[kWords - 1] = sum;
}

// The frame number a checked-out (bottom-up) buffer holds, or 0 when any word
// is not that frame's: torn, mixed or overwritten.
uint32_t Check(const uint32_t* bottomUp) {
  auto word = [&](int i) { return bottomUp[(H - 1 - i / W) * W + i % W]; };
  uint32_t number = word(0);
  uint32_t sum = number;
  for (int i = 1; i < kWords - 1; ++i) {
    if (word(i) != Mix(number, (uint32_t)i)) return 0;
    sum += word(i);
  }
  return word(kWords - 1) == sum ? number : 0;
}

struct User {
  int checkouts = 0;
  int bad = 0;         // buffers seen torn, or changed while held
  int backwards = 0;   // a frame older than one seen before
  int refusedCheckins = 0;
};

// Wait, check out, hold, check in: the holder thread's loop, checking the
// buffer when it is handed out and again just before it goes back.
void Holder(FramePool* pool, std::chrono::microseconds hold, const std::atomic<bool>* done,
            User* user) {
  uint64_t seen = 0;
  uint32_t last = 0;
  while (!done->load()) {
    if (!FramePoolWait(pool, &seen, 5)) continue;
    FramePoolHandle handle;
    const uint32_t* pixels;
    if (!FramePoolCheckout(pool, &handle, &pixels, nullptr)) continue;
    ++user->checkouts;
    uint32_t number = Check(pixels);
    user->bad += number == 0;
    user->backwards += number < last;
    last = number;
    std::this_thread::sleep_for(hold);
    user->bad += Check(pixels) != number;
    user->refusedCheckins += !FramePoolCheckin(pool, handle);
  }
}

// The main loop's grab: check out without waiting, read, check in, at once again.
void Grabber(FramePool* pool, const std::atomic<bool>* done, User* user) {
  uint32_t last = 0;
  while (!done->load()) {
    FramePoolHandle handle;
    const uint32_t* pixels;
    if (!FramePoolCheckout(pool, &handle, &pixels, nullptr)) {
      std::this_thread::yield();
      continue;
    }
    ++user->checkouts;
    uint32_t number = Check(pixels);
    user->bad += number == 0;
    user->backwards += number < last;
    last = number;
    user->refusedCheckins += !FramePoolCheckin(pool, handle);
  }
}

struct Outcome {
  int stored = 0, dropped = 0;
  User users[3];
};

Outcome Drive(int buffersPerClient) {
  FramePool* pool = FramePoolCreate(W, H, 3, buffersPerClient);
  Outcome run;
  std::atomic<bool> done{false};
  std::thread holders[] = {
      std::thread(Holder, pool, std::chrono::microseconds(3000), &done, &run.users[0]),
      std::thread(Holder, pool, std::chrono::microseconds(15700), &done, &run.users[1])};
  std::thread grabber(Grabber, pool, &done, &run.users[2]);

  std::vector<uint32_t> frame(kWords);
  for (uint32_t n = 1; n <= (uint32_t)kFrames; ++n) {
    Stamp(frame.data(), n);
    FrameDelivery d =
        FramePoolDeliver(pool, reinterpret_cast<const uint8_t*>(frame.data()), W * 4, W, H);
    run.stored += d == kFrameStored;
    run.dropped += d == kFrameDropped;
    if (n % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(1000));
  }
  done = true;
  for (std::thread& t : holders) t.join();
  grabber.join();

  // Everything went back: all three users can check out again.
  FramePoolHandle h[3];
  const uint32_t* p;
  for (FramePoolHandle& handle : h) EXPECT_TRUE(FramePoolCheckout(pool, &handle, &p, nullptr));
  return run;
}

void ExpectSound(const Outcome& run) {
  EXPECT_EQ(run.stored + run.dropped, kFrames);  // every delivery returned
  for (const User& u : run.users) {
    EXPECT_GT(u.checkouts, 0);
    EXPECT_EQ(u.bad, 0);
    EXPECT_EQ(u.backwards, 0);
    EXPECT_EQ(u.refusedCheckins, 0);
  }
}

// Nine buffers for three users, each holding one at most: there is always a
// free one, so no frame is ever dropped.
TEST(FramePoolUnderLoad, NineBuffersNeverDrop) {
  Outcome run = Drive(3);
  ExpectSound(run);
  EXPECT_EQ(run.dropped, 0);
}

// Three buffers for three users: frames that find all of them held are
// dropped, and the producer goes on at once.
TEST(FramePoolUnderLoad, ThreeBuffersDropButNeverBlock) {
  Outcome run = Drive(1);
  ExpectSound(run);
  EXPECT_GT(run.stored, 0);
}

}  // namespace
