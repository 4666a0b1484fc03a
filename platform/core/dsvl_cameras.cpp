/*
 * Keeps the cameras the device reports and turns them into the capture choice for a source. The
 * device adds and removes entries through core::CameraListed and core::CameraRemoved, and entries
 * are accepted only between the first CameraListHold and the last CameraListLetGo. ChooseCamera
 * works on a snapshot: CamerasListed copies the references, CamerasOffered merges double listings,
 * and the mode rules filter and order the rest. The references are shared, so a camera pulled out
 * during a choice keeps its handle until the last one goes.
 */
#include "dsvl_cameras.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "core.h"
#include "dsvl_reconnect.h"

namespace {

// The lock covers watching and listed. CameraListHold and CameraListLetGo use holders without it,
// which is why both belong to one thread.
struct CameraList {
  std::mutex lock;
  bool watching = false;  // the device reports; listings are kept
  std::vector<std::shared_ptr<ListedCamera>> listed;
  int holders = 0;  // the thread that sets sources up only
};

// Never destroyed: the device may report from its own threads until the
// process is gone.
CameraList& List() {
  static CameraList* list = new CameraList;
  return *list;
}

// Takes every listing out, to be let go once the lock is released.
std::vector<std::shared_ptr<ListedCamera>> TakeListed(CameraList& list) {
  // The caller holds the lock and keeps the result in a variable declared before its lock guard:
  // locals are destroyed in reverse order, so the handles go back after the unlock.
  std::vector<std::shared_ptr<ListedCamera>> taken;
  taken.swap(list.listed);
  return taken;
}

std::string OneLine(std::string text) {
  for (char& ch : text)
    if (ch == '\n' || ch == '\r') ch = ' ';
  return text;
}

}  // namespace

ListedCamera::ListedCamera(device::CameraDevice* handle, const core::CameraListing& listing)
    : handle(handle),
      name(listing.name),
      path(listing.path),
      pipeWire(listing.pipeWire),
      modes(listing.modes) {}

ListedCamera::~ListedCamera() { device::CameraRelease(handle); }

bool CameraListHold() {
  CameraList& list = List();
  if (list.holders > 0) {
    ++list.holders;
    return true;
  }
  {
    std::lock_guard<std::mutex> hold(list.lock);
    list.watching = true;  // the cameras there now are reported before the start returns
  }
  // Called with the lock free, because core::CameraListed takes it for the cameras reported during
  // the start.
  if (!device::CameraWatchStart()) {
    std::vector<std::shared_ptr<ListedCamera>> dropped;
    std::lock_guard<std::mutex> hold(list.lock);
    list.watching = false;
    dropped = TakeListed(list);
    return false;
  }
  list.holders = 1;
  return true;
}

void CameraListLetGo() {
  CameraList& list = List();
  // A call without a hold is ignored; with two holds the first call only brings the count from 2
  // to 1.
  if (list.holders == 0 || --list.holders > 0) return;
  // A listing that arrives during the stop is either taken out below or, once watching is false,
  // refused.
  device::CameraWatchStop();
  std::vector<std::shared_ptr<ListedCamera>> dropped;
  std::lock_guard<std::mutex> hold(list.lock);
  list.watching = false;
  dropped = TakeListed(list);
}

std::vector<CameraRef> CamerasListed() {
  CameraList& list = List();
  std::lock_guard<std::mutex> hold(list.lock);
  return std::vector<CameraRef>(list.listed.begin(), list.listed.end());
}

void core::CameraListed(device::CameraDevice* camera, const CameraListing& found) {
  auto listing = std::make_shared<ListedCamera>(camera, found);
  CameraList& list = List();
  {
    std::lock_guard<std::mutex> hold(list.lock);
    // Not watching counts as known, so a late report is refused the same way as a second report of
    // a listed handle.
    bool known = !list.watching;
    for (const auto& l : list.listed) known = known || l->handle == camera;
    if (known) return;  // given back as `listing` goes, outside the lock
    list.listed.push_back(listing);
  }
  // Reached only by new listings, and after the list's lock is released, so the watches' lock is
  // not taken inside it.
  CaptureWatchesSeeListed(listing);
}

void core::CameraRemoved(device::CameraDevice* camera) {
  CameraList& list = List();
  std::shared_ptr<ListedCamera> gone;
  std::lock_guard<std::mutex> hold(list.lock);
  for (auto it = list.listed.begin(); it != list.listed.end(); ++it)
    if ((*it)->handle == camera) {
      // Moved into a variable that outlives the lock guard, so a last reference is released after
      // the unlock. An unlisted handle changes nothing.
      gone = std::move(*it);
      list.listed.erase(it);
      break;
    }
}

void core::ResetCameras() {
  // Goes first, since it waits for the camera thread to finish what is due and drops the cameras
  // the watches hold.
  ForgetCaptureWatches();
  CameraList& list = List();
  std::vector<std::shared_ptr<ListedCamera>> dropped;
  std::lock_guard<std::mutex> hold(list.lock);
  list.watching = false;
  list.holders = 0;
  dropped = TakeListed(list);
}

bool IsSameCamera(const ListedCamera& camera, const std::string& name, const std::string& path) {
  return (!path.empty() && camera.path == path) || camera.name == name;
}

std::vector<OfferedCamera> CamerasOffered(const std::vector<CameraRef>& listed) {
  // Listings that offer no mode at all do not count as cameras.
  auto listedAt = [&](const std::string& path, bool pipeWire) {
    for (const CameraRef& c : listed)
      if (c->pipeWire == pipeWire && !c->modes.empty() && c->path == path) return true;
    return false;
  };
  const std::string way = " (V4L2)";
  std::vector<OfferedCamera> offered;
  for (const CameraRef& camera : listed) {
    if (camera->modes.empty()) continue;
    // The counterpart must offer a mode too, so a node without modes does not hide its device.
    const bool twice = !camera->path.empty() && listedAt(camera->path, !camera->pipeWire);
    if (twice && !camera->pipeWire) continue;  // offered through its node
    std::string name = camera->name;
    // The name must be longer than the suffix, so stripping cannot empty it: "Cam (V4L2)" becomes
    // "Cam".
    if (twice && name.size() > way.size() &&
        name.compare(name.size() - way.size(), way.size(), way) == 0)
      name.resize(name.size() - way.size());
    offered.push_back(OfferedCamera{camera, name});
  }
  return offered;
}

CameraChoice ChooseCamera(bool showDialog) {
  std::vector<CameraRef> cameras;
  std::vector<CameraMode> offered;
  for (const OfferedCamera& o : CamerasOffered(CamerasListed())) {
    for (CameraMode m : o.camera->modes) {
      // The index this camera gets in cameras below; it survives the sorting and finds the camera
      // again at the end.
      m.camera = (int)cameras.size();
      m.cameraName = o.name;
      offered.push_back(m);
    }
    cameras.push_back(o.camera);
  }
  const std::vector<CameraMode> modes = ValidCameraModes(offered);
  if (modes.empty()) {
    // Cameras without modes were left out by CamerasOffered, so they lead to the first message as
    // well.
    if (cameras.empty())
      std::fprintf(stderr, "No camera was found; a test pattern is shown instead.\n");
    else
      std::fprintf(stderr, "No camera offers 320 x 240 pixels or more; a test pattern is shown instead.\n");
    return CameraChoice{false, TestPatternMode(), nullptr};
  }
  int chosen = PreselectedCameraMode(modes);
  if (showDialog) {
    std::vector<std::string> lines;
    for (const CameraMode& m : modes) lines.push_back(CameraModeLabel(m));
    lines.push_back(CameraModeLabel(TestPatternMode()));
    chosen = device::FormatDialogRun(lines, chosen);
    // With three modes, 0 to 2 pick a mode, 3 is the test pattern's line, and anything else counts
    // as cancelled.
    if (chosen < 0 || chosen > (int)modes.size()) return CameraChoice{true, TestPatternMode(), nullptr};
  }
  if (chosen == (int)modes.size()) return CameraChoice{false, TestPatternMode(), nullptr};
  return CameraChoice{false, modes[chosen], cameras[modes[chosen].camera]};
}

void SayCameraNotStarted(const std::string& name, const std::string& reason) {
  std::fprintf(stderr, "Mozeria: the camera \"%s\" could not be started: %s\n",
               OneLine(name).c_str(), OneLine(reason).c_str());
}

void SayCameraStopped(const std::string& name, const std::string& reason) {
  std::fprintf(stderr, "Mozeria: the camera \"%s\" stopped: %s\n", OneLine(name).c_str(),
               OneLine(reason).c_str());
}

void SayCameraBack(const std::string& name) {
  std::fprintf(stderr, "Mozeria: the camera \"%s\" is back\n", OneLine(name).c_str());
}
