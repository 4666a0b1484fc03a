#include "dsvl_reconnect.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core.h"

namespace {

enum Phase {
  kBuilt,     // opened, not played yet
  kStarting,  // Run's play under way
  kRunning,   // delivering; an end is acted on
  kWaiting,   // ended and let go; waits for its camera to be listed again
  kResuming,  // the camera thread is opening it again
  kDone,      // never again
};

}  // namespace

struct CaptureWatch {
  // Set when made, only read afterwards.
  std::string name, path;  // as the user read them, and the camera's
  CameraMode mode;
  FrameTarget* target;
  bool resumes;   // a camera, not the test pattern
  bool pipeWire;  // captured through a PipeWire node: it comes back as one

  // Under the watches' lock.
  Phase phase = kBuilt;
  device::CaptureSource* capture;  // the open capture, null once let go
  bool ended = false;              // it reported its end
  std::string reason;              // the device's words for it
  CameraRef returned;              // the camera, listed again after the end
};

namespace {

struct Watches {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<CaptureWatch*> all;
  bool threadStarted = false;
  bool acting = false;  // the camera thread is telling, closing or resuming
};

// Never destroyed: the camera thread and the device's threads may be inside
// it until the process is gone.
Watches& All() {
  static Watches* watches = new Watches;
  return *watches;
}

bool Due(const CaptureWatch* w) {
  return (w->phase == kRunning && w->ended) || (w->phase == kWaiting && w->returned);
}

CaptureWatch* FirstDue(Watches& ws) {
  for (CaptureWatch* w : ws.all)
    if (Due(w)) return w;
  return nullptr;
}

// On the camera thread: opens the capture again from the camera listed anew.
void Resume(Watches& ws, CaptureWatch* w, const CameraRef& camera) {
  std::string reason;
  device::CaptureFormat format;
  device::CaptureSource* capture =
      device::CaptureOpen(camera->handle, w->mode, w->target, &format, &reason);
  if (capture) {
    std::lock_guard<std::mutex> hold(ws.lock);
    w->capture = capture;
    w->ended = false;
    w->reason.clear();
  }
  if (capture && device::CapturePlay(capture, &reason)) {
    SayCameraBack(w->name);
    CameraRef meanwhile;  // listed while it started: it plays already
    std::lock_guard<std::mutex> hold(ws.lock);
    w->phase = kRunning;
    meanwhile = std::move(w->returned);
    return;
  }
  SayCameraNotStarted(w->name, reason);
  if (capture) device::CaptureClose(capture);
  // A listing that came while it was tried is the next time it appears.
  std::lock_guard<std::mutex> hold(ws.lock);
  w->capture = nullptr;
  w->phase = kWaiting;
}

void CameraThread() {
  Watches& ws = All();
  std::unique_lock<std::mutex> hold(ws.lock);
  for (;;) {
    CaptureWatch* w = nullptr;
    ws.changed.wait(hold, [&] { return (w = FirstDue(ws)) != nullptr; });
    ws.acting = true;
    if (w->phase == kRunning) {
      device::CaptureSource* capture = w->capture;
      std::string reason = w->reason;
      w->capture = nullptr;
      w->phase = w->resumes ? kWaiting : kDone;
      hold.unlock();
      SayCameraStopped(w->name, reason);
      device::CaptureClose(capture);
    } else {
      CameraRef camera = std::move(w->returned);
      w->phase = kResuming;
      hold.unlock();
      Resume(ws, w, camera);
    }
    // Any camera handle is let go here, outside the lock.
    hold.lock();
    ws.acting = false;
    ws.changed.notify_all();
  }
}

}  // namespace

CaptureWatch* CaptureWatchMake(const CameraRef& camera, const CameraMode& mode, FrameTarget* target,
                               device::CaptureSource* capture) {
  auto* w = new CaptureWatch;
  w->name = mode.cameraName;
  w->path = camera ? camera->path : "";
  w->mode = mode;
  w->target = target;
  w->resumes = camera != nullptr;
  w->pipeWire = camera && camera->pipeWire;
  w->capture = capture;
  Watches& ws = All();
  std::lock_guard<std::mutex> hold(ws.lock);
  ws.all.push_back(w);
  return w;
}

bool CaptureWatchRun(CaptureWatch* w) {
  Watches& ws = All();
  device::CaptureSource* capture;
  {
    std::lock_guard<std::mutex> hold(ws.lock);
    w->phase = kStarting;  // an end reported as the play returns is kept
    capture = w->capture;
  }
  std::string reason;
  if (!device::CapturePlay(capture, &reason)) {
    SayCameraNotStarted(w->name, reason);
    device::CaptureClose(capture);
    {
      std::lock_guard<std::mutex> hold(ws.lock);
      w->capture = nullptr;
      w->phase = kDone;
    }
    if (w->resumes) CameraListLetGo();
    return false;
  }
  std::lock_guard<std::mutex> hold(ws.lock);
  w->phase = kRunning;
  if (!ws.threadStarted) {
    std::thread(CameraThread).detach();
    ws.threadStarted = true;
  }
  ws.changed.notify_all();
  return true;
}

void core::CaptureEnded(device::CaptureSource* capture, const std::string& reason) {
  Watches& ws = All();
  std::lock_guard<std::mutex> hold(ws.lock);
  for (CaptureWatch* w : ws.all) {
    if (w->capture != capture || w->ended) continue;
    if (w->phase != kStarting && w->phase != kRunning && w->phase != kResuming) continue;
    w->ended = true;
    w->reason = reason;
    ws.changed.notify_all();
    return;
  }
}

void CaptureWatchesSeeListed(const CameraRef& camera) {
  Watches& ws = All();
  std::vector<CameraRef> replaced;  // let go outside the lock
  std::lock_guard<std::mutex> hold(ws.lock);
  for (CaptureWatch* w : ws.all) {
    // Only a listing after the end counts: one while the capture runs is
    // the camera it already has. A camera taken through PipeWire comes back
    // through PipeWire, though its device may be listed again first.
    bool afterEnd = (w->phase == kRunning && w->ended) || w->phase == kWaiting ||
                    w->phase == kResuming;
    if (!w->resumes || !afterEnd || (w->pipeWire && !camera->pipeWire) ||
        !IsSameCamera(*camera, w->name, w->path))
      continue;
    replaced.push_back(std::move(w->returned));
    w->returned = camera;
    ws.changed.notify_all();
  }
}

void CaptureWatchesSettle() {
  Watches& ws = All();
  std::unique_lock<std::mutex> hold(ws.lock);
  ws.changed.wait(hold, [&] { return !ws.acting && !FirstDue(ws); });
}

void core::CameraWatchSettle() { CaptureWatchesSettle(); }

void ForgetCaptureWatches() {
  CaptureWatchesSettle();
  Watches& ws = All();
  std::vector<CameraRef> dropped;
  std::lock_guard<std::mutex> hold(ws.lock);
  for (CaptureWatch* w : ws.all) dropped.push_back(std::move(w->returned));
  ws.all.clear();
}
