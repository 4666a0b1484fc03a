#include "standin_cameras.h"

#include <cstdlib>

namespace {

// The entries are filled by position: letter, name, path, caps, behaviour, then the two optional
// fields, so an entry with a pattern has to spell out false for pipeWire first. In the caps, "; "
// separates the modes, braces list choices and brackets give a range with its step: B's NV12 width
// [ 160, 1280, 16 ] allows 160, 176, 192 and so on up to 1280. The pieces of a string are joined
// as they stand, so the space that ends a piece belongs to the caps. Letters must stay unique, as
// the lookup stops at the first match.
constexpr StandinCamera kCameras[] = {
    {'A', "Stand-in Camera A", "/dev/video0",
     "video/x-raw, format=(string)YUY2, width=(int)160, height=(int)120, "
     "pixel-aspect-ratio=(fraction)1/1, framerate=(fraction){ 30/1, 15/1 }; "
     "video/x-raw, format=(string)YUY2, width=(int)320, height=(int)240, "
     "pixel-aspect-ratio=(fraction)1/1, framerate=(fraction){ 30/1, 15/1 }; "
     "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, "
     "pixel-aspect-ratio=(fraction)1/1, framerate=(fraction){ 30/1, 15/1 }; "
     "video/x-raw, format=(string)YUY2, width=(int)1280, height=(int)720, "
     "pixel-aspect-ratio=(fraction)1/1, framerate=(fraction){ 30/1, 15/1 }",
     kStandinStreams},
    {'B', "Stand-in Camera B", "/dev/video1",
     "image/jpeg, width=(int)1280, height=(int)720, pixel-aspect-ratio=(fraction)1/1, "
     "framerate=(fraction)30/1; "
     "image/jpeg, width=(int)640, height=(int)480, pixel-aspect-ratio=(fraction)1/1, "
     "framerate=(fraction)30/1; "
     "video/x-raw, format=(string)NV12, width=(int)[ 160, 1280, 16 ], "
     "height=(int)[ 120, 720, 8 ], framerate=(fraction)[ 5/1, 30/1 ]; "
     "video/x-raw, format=(string)BGRx, width=(int)640, height=(int)480, "
     "framerate=(fraction)30/1; "
     "video/x-h264, stream-format=(string)byte-stream, alignment=(string)au, "
     "width=(int)1920, height=(int)1080, framerate=(fraction)30/1; "
     "video/x-raw(memory:DMABuf), format=(string)NV12, width=(int)1920, height=(int)1080, "
     "framerate=(fraction)30/1",
     kStandinStreams},
    {'C', "Stand-in Camera C", "/dev/video2",
     "video/x-raw, format=(string)YUY2, width=(int)160, height=(int)120, "
     "framerate=(fraction){ 30/1, 15/1 }; "
     "video/x-raw, format=(string)YUY2, width=(int)176, height=(int)144, "
     "framerate=(fraction)30/1; "
     "image/jpeg, width=(int)320, height=(int)180, framerate=(fraction)30/1",
     kStandinStreams},
    {'D', "Stand-in Camera D", "/dev/video3",
     "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, "
     "framerate=(fraction)30/1",
     kStandinBusy},
    {'E', "Stand-in Camera E", "/dev/video4",
     "video/x-raw, format=(string)YUY2, width=(int)320, height=(int)240, "
     "framerate=(fraction)30/1",
     kStandinUnplugs},
    {'F', "Stand-in Camera F", "/dev/video5",
     "video/x-raw, format=(string)YUY2, width=(int)320, height=(int)240, "
     "framerate=(fraction)30/1",
     kStandinEnds},
    {'G', "Stand-in Camera G", "/dev/video6",
     "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, "
     "framerate=(fraction)30/1",
     kStandinBusyLate},
    {'H', "Stand-in Camera H", "/dev/video7",
     "video/x-raw, format=(string)YUY2, width=(int)320, height=(int)240, "
     "framerate=(fraction)60/1",
     kStandinFlaps},
    // PipeWire nodes. P offers a few sizes and rates in each format, as a
    // PipeWire camera does (busy when another consumer holds it in another
    // mode); Q is made to go away and come back (its process ended and
    // started again); R is camera A's device as PipeWire's V4L2 monitor
    // makes it a node, named as that monitor names them.
    {'P', "Stand-in Camera P", "",
     "video/x-raw, format=(string)YUY2, width=(int)320, height=(int)240, "
     "framerate=(fraction){ 30/1, 15/1 }; "
     "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, "
     "framerate=(fraction)30/1; "
     "video/x-raw, format=(string)NV12, width=(int)640, height=(int)480, "
     "framerate=(fraction)30/1; "
     "video/x-raw, format=(string)NV12, width=(int)1280, height=(int)720, "
     "framerate=(fraction){ 30/1, 10/1 }; "
     "image/jpeg, width=(int)640, height=(int)480, framerate=(fraction)30/1; "
     "image/jpeg, width=(int)1280, height=(int)720, framerate=(fraction){ 30/1, 15/1 }",
     kStandinStreams, true},
    {'Q', "Stand-in Camera Q", "",
     "video/x-raw, format=(string)YUY2, width=(int)320, height=(int)240, "
     "framerate=(fraction)30/1",
     kStandinStreams, true},
    {'R', "Stand-in Camera A (V4L2)", "/dev/video0",
     "video/x-raw, format=(string)YUY2, width=(int)320, height=(int)240, "
     "framerate=(fraction){ 30/1, 15/1 }; "
     "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, "
     "framerate=(fraction){ 30/1, 15/1 }",
     kStandinStreams, true},
    {'M', "Stand-in Camera M", "/dev/video8",
     "video/x-raw, format=(string)BGRx, width=(int)320, height=(int)240, "
     "framerate=(fraction)30/1",
     kStandinMoves},
    {'N', "Stand-in Camera N", "/dev/video9",
     "video/x-raw, format=(string)BGRx, width=(int)320, height=(int)240, "
     "framerate=(fraction)30/1",
     kStandinStreams, false, "ball"},
    {'O', "Stand-in Camera O", "/dev/video10",
     "video/x-raw, format=(string)BGRx, width=(int)320, height=(int)240, "
     "framerate=(fraction)30/1",
     kStandinStreams, false, "snow"},
};

}  // namespace

const StandinCamera* StandinCameraOf(char letter) {
  // By reference, because the address of the entry is handed out; a copy would be gone on return.
  for (const StandinCamera& c : kCameras)
    if (c.letter == letter) return &c;
  return nullptr;
}

// Reads the environment anew at each call and fills `chosen` from the front; slots past the
// returned count are left as they were. With "ABPAZ", A and B are taken, P is passed over as a
// PipeWire node, the second A as a repeat and Z as unknown, so the result is 2.
int StandinCamerasChosen(const StandinCamera* chosen[16]) {
  const char* letters = std::getenv(kStandinCamerasVariable);
  int n = 0;
  // An unset variable counts as an empty one. The bound is on cameras taken, not on letters read,
  // so letters passed over use up no room in the array.
  for (const char* p = letters ? letters : ""; *p && n < 16; ++p) {
    const StandinCamera* camera = StandinCameraOf(*p);
    bool repeat = false;
    for (int i = 0; i < n; ++i) repeat = repeat || chosen[i] == camera;
    // The null test has to come before pipeWire is read, since an unknown letter gives no camera.
    if (camera && !camera->pipeWire && !repeat) chosen[n++] = camera;
  }
  return n;
}

// Parses the string at each call, so the caller owns the result and must unref it; GStreamer has
// to be initialised before.
GstCaps* StandinCameraCaps(const StandinCamera& camera) { return gst_caps_from_string(camera.caps); }
