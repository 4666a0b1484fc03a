// Pictures leaving the program while it runs: shared as a camera that other
// programs open (a PipeWire video source), or recorded into a video file.
// Win32 has no counterpart to copy; this is our own service, like
// launcher.h.
//
// An outlet takes the pictures the main loop pushes and hands them on, on
// threads of its own: a push copies the picture and returns at once, never
// waiting for a consumer or an encoder. A picture pushed before the last
// one was handed on replaces it (a drop, counted); so does one the consumer
// has no room for. While no new picture comes, the last one is handed on
// again at the outlet's rate, so that a consumer never sees its source fall
// silent. Each picture carries its camera time: when its camera frame
// arrived, on the frame signal's clock (FrameSignalNowNs); a file's clock
// starts at its first picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mozeria.h"

enum VideoOutKind {
  kVideoOutCamera = 1,  // a camera for other programs; `name` names it
  kVideoOutFile = 2,    // a video file at `path`, made with O_EXCL by the caller's choice of name
};

struct VideoOutSettings {
  int kind;                // VideoOutKind
  int width, height;       // of every picture pushed
  double framesPerSecond;  // the rate the last picture is repeated at; > 0
  const char* name;        // camera: what consumers list it as ("Mozeria")
  const char* description; // camera: its longer name ("Mozeria mosaic")
  const char* path;        // file: where it is written
};

struct VideoOut;  // one open outlet

// Opens an outlet: a camera is listed for consumers once this returns, a
// file is created (never over an existing one). Null when it cannot be
// opened; VideoOutOpenFailure then says why, as a phrase for the user
// ("PipeWire is not running").
VideoOut* VideoOutOpen(const VideoOutSettings* settings);
const char* VideoOutOpenFailure();

// Whether the calling thread has taken a camera frame (the grab's checkout)
// since the last push, or nothing was pushed yet: whether there is a new
// picture to push at all. Without a camera the first push is the only one
// needed; the outlet repeats it.
bool VideoOutWants(const VideoOut* out);

// Hands on a copy of `pixels` (settings' width x height, rows `stride`
// pixels apart), the picture made from the camera frame the calling thread
// took last, and carrying that frame's arrival as its time (now, without a
// camera). Never waits. False when the outlet has ended (VideoOutStatus
// says why) or the picture could not be taken.
//
// `copy`, when given, makes the outlet's copy instead of a plain one, from
// `pixels` (rows `fromStride` apart) into the outlet's buffer (rows
// `toStride` apart): a picture that is `pixels` made over, such as its
// mirror image, is then made once, straight into the outlet.
typedef void (*VideoOutCopy)(const Pixel32* from, ptrdiff_t fromStride, Pixel32* to, ptrdiff_t toStride);
bool VideoOutPush(VideoOut* out, const Pixel32* pixels, ptrdiff_t stride, VideoOutCopy copy = nullptr);

struct VideoOutStatusReport {
  bool ended;              // by itself: the consumer side went away, the disk filled up
  char failure[200];       // why it ended, a phrase for the user; empty while it runs
  uint64_t pushed;         // pictures pushed
  uint64_t sent;           // pictures handed on, repeats included
  uint64_t repeated;       // of those, the last picture again while none came
  uint64_t dropped;        // pictures replaced before they were handed on, or refused
  int64_t lengthNs;        // file: the time from its first picture to the end of its last
};
VideoOutStatusReport VideoOutStatus(const VideoOut* out);

// Ends the outlet: a camera is no longer listed; a file is finished (its
// end written through the muxer) within `finishMs`, so that it plays to its
// last picture. Returns the last status; `out` is gone afterwards.
VideoOutStatusReport VideoOutClose(VideoOut* out, int finishMs);

// Closes every outlet still open, each file given `finishMs`. The process's
// end (ExitProcess, exit) runs it too, so that no end leaves a consumer
// waiting on a camera that is gone or a file without its end.
void VideoOutCloseAll(int finishMs);
