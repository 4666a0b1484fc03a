// One camera being captured, over GStreamer: its pipeline, watched on its
// bus (an error or end of stream ends the capture), and, once it has ended,
// the machine's device list watched for the camera coming back, whereupon
// capture resumes in the same mode into the same pool. Whatever the user must
// know is said on standard error, one line each, naming the camera.
//
// Nothing here is ever destroyed: the process may end while these threads wait.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "dsvl_gst.h"

struct CameraCapture {
  // Set before the first pipeline is made; only read afterwards.
  std::string name;  // the camera as it calls itself
  std::string path;  // its device path, empty when it has none
  CameraMode mode;
  FrameTarget* target = nullptr;

  std::mutex lock;
  std::condition_variable changed;
  GstElement* pipeline = nullptr;  // the latest; replaced only by whoever starts the capture
  unsigned generation = 0;         // counts pipelines: messages of an older one are ignored
  bool ended = false;              // the latest pipeline posted an error or end of stream
  std::string reason;              // GStreamer's words for it
  bool told = false;               // the user has heard of the end
  GstDevice* returned = nullptr;   // the camera, announced again after the end
};

// A new pipeline capturing `source` (taken over, may be null) in c->mode,
// watched on its bus and brought to READY, which opens a camera. False with
// GStreamer's reason when that fails; the pipeline is then stopped.
bool CaptureOpen(CameraCapture* c, GstElement* source, std::string* reason);

// Sets the latest pipeline playing and waits until it plays (its first frame
// has arrived), fails, or five seconds pass; a camera still starting after
// that is left to deliver when it can. False with GStreamer's reason when it
// failed; the pipeline is then stopped.
bool CapturePlay(CameraCapture* c, std::string* reason);

// From now on, on a thread of its own: says when the capture ends (the last
// frame stays in the pool) and lets the camera go. With `watchForReturn`,
// when the camera is listed again afterwards (same device path, or same
// name), the capture resumes in the same mode and says so.
void CaptureWatch(CameraCapture* c, bool watchForReturn);

// The lines the user reads.
void ReportCameraNotStarted(const std::string& name, const std::string& reason);
void ReportCameraStopped(const std::string& name, const std::string& reason);
void ReportCameraBack(const std::string& name);
