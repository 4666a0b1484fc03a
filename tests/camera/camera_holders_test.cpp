// The two holder threads running beside the grab, as in the program: each
// holds one buffer at a time, the grab still gets frames while they hold
// theirs, and every buffer comes back. In a process of its own: the holders
// never end.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "camera/camera.h"
#include "camera_fixture.h"

namespace {

// The holders' Sleep (their hold) waits here until the test lets them go.
std::mutex gateLock;
std::condition_variable gateChanged;
bool gateOpen = false;
int holding = 0;  // holders inside their hold

void HoldAtGate(unsigned) {
  std::unique_lock<std::mutex> hold(gateLock);
  ++holding;
  gateChanged.notify_all();
  gateChanged.wait(hold, [] { return gateOpen; });
  --holding;
}

bool HoldersHolding(int n) {
  std::unique_lock<std::mutex> hold(gateLock);
  return gateChanged.wait_for(hold, std::chrono::seconds(30), [n] { return holding == n; });
}

void OpenGate() {
  std::lock_guard<std::mutex> hold(gateLock);
  gateOpen = true;
  gateChanged.notify_all();
}

// Polls `done` until it holds; false if it never does (a hang, not a speed).
template <typename Done>
bool Eventually(Done done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::vector<int64_t> Holds() {
  std::vector<int64_t> holds;
  for (int i = 0; i < sim::CallCount(); ++i)
    if (std::string(sim::CallAt(i).name) == "Sleep") holds.push_back(sim::CallAt(i).a);
  std::sort(holds.begin(), holds.end());
  return holds;
}

TEST_F(CameraTest, HoldersAndTheGrabShareTheBuffers) {
  sim::SetRunThreads(true);
  sim::SetSleepHook(HoldAtGate);
  ASSERT_TRUE(CameraStart());

  std::vector<Pixel32> first = BottomUpFrame(320, 240), second = first;
  for (Pixel32& p : second) p ^= 0x00FFFFFFu;

  // Both holders wake for the first frame and hold a buffer of it.
  sim::CameraPushFrame(first.data());
  ASSERT_TRUE(HoldersHolding(2));
  EXPECT_EQ(sim::CameraCheckedOut(), 2);

  // The grab, the third user, still checks a buffer out, and back in.
  GrabFrame();
  EXPECT_EQ(CameraPixel(0, 0), PicturePixel(0, 319));
  EXPECT_EQ(sim::CameraCheckedOut(), 2);

  // A newer frame reaches the grab while the holders keep the first.
  sim::CameraPushFrame(second.data());
  GrabFrame();
  EXPECT_EQ(CameraPixel(0, 0), PicturePixel(0, 319) ^ 0x00FFFFFFu);
  EXPECT_EQ(CameraPixel(239, 319), PicturePixel(239, 0) ^ 0x00FFFFFFu);
  EXPECT_EQ(sim::CameraCheckedOut(), 2);

  // Let go, each holder checks the first in, takes the second, holds it and
  // checks it in, then waits for a frame that never comes: three waits each.
  OpenGate();
  ASSERT_TRUE(Eventually([] {
    return sim::CountOf("WaitForNextSample") == 6 && sim::CameraCheckedOut() == 0;
  }));
  EXPECT_EQ(sim::CountOf("CheckoutMemoryBuffer"), 2 * 2 + 2);
  EXPECT_EQ(sim::CountOf("CheckinMemoryBuffer"), 2 * 2 + 2);
  EXPECT_EQ(Holds(), (std::vector<int64_t>{30, 30, 157, 157}));
}

}  // namespace
