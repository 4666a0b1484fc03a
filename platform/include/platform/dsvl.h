// The camera library: one video source, configured by an XML document, that
// delivers 32-bit RGB frames into a small pool of shared memory buffers which
// several threads check out and in. Declared from what the program needs of
// it; implemented once (platform/core) over a capture device: GStreamer
// (platform/real), or the frames a test pushes (platform/sim).
#pragma once

#include <cstdint>

#include "platform/win32.h"

// Pixel layout of the delivered frames.
enum _PIXELFORMAT {
  PIXELFORMAT_UNKNOWN = 0,
  PIXELFORMAT_RGB32 = 1,  // 32-bit words, bytes blue, green, red, unused
};

// Identifies one checked-out buffer. Filled by CheckoutMemoryBuffer, passed
// back unchanged, by value, to CheckinMemoryBuffer; callers never look inside.
struct MemoryBufferHandle {
  alignas(8) unsigned char opaque[16];
};
static_assert(sizeof(MemoryBufferHandle) == 16, "the handle is a 16-byte record");

// Results of WaitForNextSample. Anything but DSVL_WAIT_NEW_SAMPLE means no
// new sample was seen and the caller may simply wait again.
constexpr DWORD DSVL_WAIT_NEW_SAMPLE = 0;
constexpr DWORD DSVL_WAIT_TIMEOUT = 0x102;
constexpr DWORD DSVL_WAIT_FAILED = 0xFFFFFFFFu;

// Failures that say why, beside E_FAIL, for callers that tell the user:
// the user cancelled the format dialog or closed it;
constexpr HRESULT DSVL_E_CANCELLED = (HRESULT)0x800704C7u;  // as Win32's ERROR_CANCELLED
// the chosen camera would not start, and the library has said so on standard
// error (one line naming the camera and the system's reason).
constexpr HRESULT DSVL_E_CAMERA_REPORTED = (HRESULT)0x80040270u;

// Delivered frames are width x height words of PIXELFORMAT_RGB32, rows back to
// back (stride exactly width words), bottom-up: buffer row 0 is the bottom row
// of the picture. The library copies each frame into a buffer of its own, so
// the camera never waits for a user and a checked-out buffer stays unchanged
// until it is checked in.
//
// Every call returning HRESULT is negative on failure. Checkout, check-in and
// waiting may be called from several threads at once; the others belong to
// the thread that set the source up.
class DSVL_VideoSource {
 public:
  // A usable, unconfigured source. Sources are meant to live until the
  // process ends: threads may still be waiting inside one when it exits.
  DSVL_VideoSource();
  DSVL_VideoSource(const DSVL_VideoSource&) = delete;
  DSVL_VideoSource& operator=(const DSVL_VideoSource&) = delete;

  // Builds the capture graph from a document such as
  //   <?xml version="1.0"?><dsvl_input><camera show_format_dialog="true">
  //   <pixel_format><RGB32/></pixel_format></camera></dsvl_input>
  // With show_format_dialog true the user picks the camera and capture format
  // in a dialog; cancelling it fails the build with DSVL_E_CANCELLED. A
  // document the library does not understand fails too. Without any camera
  // the source shows a test pattern (and says so on standard error). A camera
  // that cannot be opened fails with DSVL_E_CAMERA_REPORTED.
  HRESULT BuildGraphFromXMLString(const char* xml);

  // Size, rate and pixel format of the frames that will be delivered; any
  // output may be null. Fails before the graph is built.
  HRESULT GetCurrentMediaFormat(LONG* width, LONG* height, double* framesPerSecond,
                                _PIXELFORMAT* pixelFormat);

  // Sets up the buffer pool: afterwards up to `maxClients` buffers may be
  // checked out at once, from a pool of maxClients x buffersPerClient
  // buffers. Must come after the build and before Run.
  HRESULT EnableMemoryBuffer(uint32_t maxClients, uint32_t buffersPerClient);

  // Starts the frames flowing: returns once the first frame has arrived (or
  // after a few seconds of a camera still starting). A camera that fails to
  // start fails with DSVL_E_CAMERA_REPORTED. Should the camera stop later
  // (an error, the end of its stream, unplugged), the library says so on
  // standard error and the last frame stays; if the camera is then listed
  // again, capture resumes in the same mode, into the same buffers.
  HRESULT Run();

  // Blocks until a sample newer than the last one this thread was told of has
  // arrived (timeoutMs -1: without limit); every waiter wakes for it.
  DWORD WaitForNextSample(int32_t timeoutMs);

  // Hands out the newest delivered frame without waiting; fails before the
  // first frame and while maxClients buffers are checked out. The optional
  // outputs (may be null): width, height, pixel format, and the frame's
  // arrival number.
  HRESULT CheckoutMemoryBuffer(MemoryBufferHandle* handle, BYTE** pixels, uint32_t* width,
                               uint32_t* height, _PIXELFORMAT* pixelFormat, int64_t* sampleNumber);

  // Returns a checked-out buffer. `forceRelease` is accepted and ignored: a
  // buffer is always released once every holder has checked it in.
  HRESULT CheckinMemoryBuffer(MemoryBufferHandle handle, bool forceRelease);

  struct Impl;  // backend-defined

 private:
  Impl* impl;
};
