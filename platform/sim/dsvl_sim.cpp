// The simulated camera device: the cameras a test plugs in are listed and
// announced to the core as the real device's monitor does; every capture
// reports the format a test set and delivers the frames it pushes into its
// source's pool, as a camera's streaming thread would; the dialog answers as
// the test says. What the core tells the device is recorded. The core's
// camera thread calls in too, so the state here is under one lock, which is
// never held while the core is told something.
#include <mutex>

#include "core/core.h"
#include "platform/dsvl.h"
#include "sim/camera_sim.h"
#include "sim_internal.h"
#include "sim/sim.h"

// One listing of a camera. Never freed: the core may give a reference back
// after a reset.
struct device::CameraDevice {
  core::CameraListing listing;
  bool plugged;
  int references;  // held by the core
  int number;      // the test's
};

struct device::CaptureSource {
  FrameTarget* target;
  int32_t width, height;
  unsigned reset;  // the reset it was opened after
  bool running;
  CaptureSource* next;
};

namespace {

constexpr const char* kRefusal = "Device is busy";

struct Camera {
  int32_t width = 320, height = 240;
  double framesPerSecond = 30;
  const Pixel32* frame = nullptr;  // the newest push, bottom-up
  HRESULT failure = E_FAIL;        // what a failing call returns
  std::string refusal = kRefusal;
  int dialogAnswer = sim::kDialogPreselected;
  std::vector<std::string> dialogLines;
  int dialogPreselected = -1;
  std::vector<std::string> actions;
  int lastOpened = -1;  // the listing a capture was opened from last
  bool watching = false;
  std::vector<device::CameraDevice*> cameras;  // by number, since the reset
};

std::mutex lock;
// Never destroyed: the core's camera thread may call in as the process ends.
Camera& camera = *new Camera;
// Every capture opened, newest first; only those since the last reset
// take frames and count.
device::CaptureSource* captures = nullptr;
unsigned resets = 0;

bool Current(const device::CaptureSource* s) { return s->reset == resets; }

void Deliver(device::CaptureSource* s, const Pixel32* bottomUp) {
  if (s->width <= 0 || s->height <= 0) return;
  const Pixel32* top = bottomUp + (size_t)(s->height - 1) * (size_t)s->width;
  core::CaptureDeliver(s->target, reinterpret_cast<const uint8_t*>(top),
                       -(ptrdiff_t)s->width * (ptrdiff_t)sizeof(Pixel32), s->width, s->height);
}

// Under the lock: the camera of a number, or null.
device::CameraDevice* CameraOf(int number) {
  return number >= 0 && number < (int)camera.cameras.size() ? camera.cameras[number] : nullptr;
}

// Under the lock: a new listing, plugged in; whether to announce it.
int PlugIn(const core::CameraListing& listing, bool* announce) {
  int number = (int)camera.cameras.size();
  camera.cameras.push_back(new device::CameraDevice{listing, true, 0, number});
  *announce = camera.watching;
  if (*announce) ++camera.cameras.back()->references;
  return number;
}

void Announce(device::CameraDevice* c) { core::CameraListed(c, c->listing); }

int PlugInListing(const char* name, const char* path, bool pipeWire,
                  const std::vector<sim::CameraOffer>& offers) {
  core::CameraListing listing{name, path, pipeWire, {}};
  for (const sim::CameraOffer& o : offers)
    listing.modes.push_back(CameraMode{-1, name, o.format, o.width, o.height, o.fpsNumerator,
                                       o.fpsDenominator});
  bool announce;
  device::CameraDevice* c;
  {
    std::lock_guard<std::mutex> hold(lock);
    c = camera.cameras[PlugIn(listing, &announce)];
  }
  if (announce) Announce(c);
  return c->number;
}

}  // namespace

void sim::internal::ResetCamera() {
  core::ResetCameras();  // gives back what the core held, first
  std::lock_guard<std::mutex> hold(lock);
  camera = Camera{};
  ++resets;
  bool announce;
  PlugIn(core::CameraListing{"Simulated Camera", "/dev/video0", false,
                             {CameraMode{-1, "", "YUY2", 320, 240, 30, 1}}},
         &announce);
}

void sim::CameraSetFormat(int32_t width, int32_t height, double framesPerSecond) {
  std::lock_guard<std::mutex> hold(lock);
  camera.width = width;
  camera.height = height;
  camera.framesPerSecond = framesPerSecond;
}

void sim::CameraSetFailure(HRESULT result) {
  std::lock_guard<std::mutex> hold(lock);
  camera.failure = result;
}

void sim::CameraPushFrame(const Pixel32* bottomUp) {
  std::lock_guard<std::mutex> hold(lock);
  camera.frame = bottomUp;
  for (device::CaptureSource* s = captures; s; s = s->next)
    if (Current(s) && s->running) Deliver(s, bottomUp);
}

int sim::CameraCheckedOut() {
  std::lock_guard<std::mutex> hold(lock);
  // A camera that came back delivers into the same pool: count each once.
  std::vector<FrameTarget*> counted;
  int n = 0;
  for (device::CaptureSource* s = captures; s; s = s->next) {
    bool seen = false;
    for (FrameTarget* t : counted) seen = seen || t == s->target;
    if (!Current(s) || seen) continue;
    counted.push_back(s->target);
    n += core::CaptureCheckedOut(s->target);
  }
  return n;
}

const char* sim::CameraLastDocument() { return core::CameraLastDocument(); }

int sim::CameraPlugIn(const char* name, const char* path, const std::vector<CameraOffer>& offers) {
  return PlugInListing(name, path, false, offers);
}

int sim::PipeWireNodePlugIn(const char* name, const char* path,
                            const std::vector<CameraOffer>& offers) {
  return PlugInListing(name, path, true, offers);
}

int sim::CameraPlugBackIn(int number) {
  bool announce = false;
  device::CameraDevice* c = nullptr;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (device::CameraDevice* old = CameraOf(number)) {
      number = PlugIn(old->listing, &announce);
      c = camera.cameras[number];
    }
  }
  if (announce) Announce(c);
  return c ? number : -1;
}

void sim::CameraUnplug(int number) {
  device::CameraDevice* c;
  bool announce;
  {
    std::lock_guard<std::mutex> hold(lock);
    c = CameraOf(number);
    if (!c || !c->plugged) return;
    c->plugged = false;
    announce = camera.watching;
  }
  if (announce) core::CameraRemoved(c);
}

void sim::CameraUnplugAll() {
  int count;
  {
    std::lock_guard<std::mutex> hold(lock);
    count = (int)camera.cameras.size();
  }
  for (int number = 0; number < count; ++number) CameraUnplug(number);
}

int sim::CameraReferences(int number) {
  std::lock_guard<std::mutex> hold(lock);
  device::CameraDevice* c = CameraOf(number);
  return c ? c->references : 0;
}

void sim::CameraEnd(const char* reason) {
  std::vector<device::CaptureSource*> ended;
  {
    std::lock_guard<std::mutex> hold(lock);
    for (device::CaptureSource* s = captures; s; s = s->next)
      if (Current(s) && s->running) {
        s->running = false;
        ended.push_back(s);
      }
  }
  for (device::CaptureSource* s : ended) core::CaptureEnded(s, reason);
}

void sim::CameraSetRefusal(const char* reason) {
  std::lock_guard<std::mutex> hold(lock);
  camera.refusal = reason;
}

void sim::CameraSetDialogAnswer(int line) {
  std::lock_guard<std::mutex> hold(lock);
  camera.dialogAnswer = line;
}

std::vector<std::string> sim::CameraDialogLines() {
  std::lock_guard<std::mutex> hold(lock);
  return camera.dialogLines;
}

int sim::CameraDialogPreselected() {
  std::lock_guard<std::mutex> hold(lock);
  return camera.dialogPreselected;
}

std::vector<std::string> sim::CameraActions() {
  std::lock_guard<std::mutex> hold(lock);
  return camera.actions;
}

int sim::CameraLastOpened() {
  std::lock_guard<std::mutex> hold(lock);
  return camera.lastOpened;
}

void sim::CameraSettle() { core::CameraWatchSettle(); }

bool device::CameraWatchStart() {
  std::vector<device::CameraDevice*> listed;
  {
    std::lock_guard<std::mutex> hold(lock);
    camera.watching = true;
    camera.actions.push_back("watch");
    for (CameraDevice* c : camera.cameras)
      if (c->plugged) {
        ++c->references;
        listed.push_back(c);
      }
  }
  for (CameraDevice* c : listed) Announce(c);
  return true;
}

void device::CameraWatchStop() {
  std::lock_guard<std::mutex> hold(lock);
  camera.watching = false;
  camera.actions.push_back("unwatch");
}

void device::CameraRelease(CameraDevice* c) {
  std::lock_guard<std::mutex> hold(lock);
  --c->references;
}

int device::FormatDialogRun(const std::vector<std::string>& lines, int preselected) {
  std::lock_guard<std::mutex> hold(lock);
  camera.dialogLines = lines;
  camera.dialogPreselected = preselected;
  return camera.dialogAnswer == sim::kDialogPreselected ? preselected : camera.dialogAnswer;
}

device::CaptureSource* device::CaptureOpen(CameraDevice* c, const CameraMode& mode,
                                           FrameTarget* target, CaptureFormat* format,
                                           std::string* reason) {
  std::lock_guard<std::mutex> hold(lock);
  camera.actions.push_back("open " + CameraModeLabel(mode));
  camera.lastOpened = c ? c->number : -1;
  if (sim::ShouldFail("CaptureOpen")) {
    *reason = camera.refusal;
    return nullptr;
  }
  captures = new CaptureSource{target, camera.width, camera.height, resets, false, captures};
  *format = CaptureFormat{camera.width, camera.height, camera.framesPerSecond};
  return captures;
}

bool device::CapturePlay(CaptureSource* s, std::string* reason) {
  std::lock_guard<std::mutex> hold(lock);
  camera.actions.push_back("play");
  if (sim::ShouldFail("CapturePlay")) {
    *reason = camera.refusal;
    return false;
  }
  s->running = true;
  if (camera.frame && Current(s)) Deliver(s, camera.frame);  // pushed before the start
  return true;
}

void device::CaptureClose(CaptureSource* s) {
  std::lock_guard<std::mutex> hold(lock);
  camera.actions.push_back("close");
  s->running = false;
}

HRESULT device::CaptureFailure() {
  std::lock_guard<std::mutex> hold(lock);
  return camera.failure;
}
