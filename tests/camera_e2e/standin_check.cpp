// Watches Mozeria's window until it shows exactly the mosaic that the scalar
// reference makes of a stand-in camera's frame (or of a black camera image),
// with the shipped icon sheet; run with the same stand-in cameras plugged in
// as the program (with_standin_cameras.sh).
//   standin_check [--since <file>] <favicons.jpg> <window> <seconds> black
//   standin_check [--since <file>] <favicons.jpg> <window> <seconds> <camera letter> <format>
//                 <width> <height> <fps> [<times back>]
// <window> is an X window id, or "auto" for the first 640 x 480 window
// titled "Mozeria" to appear. With --since, the time from the moment in <file>
// (nanoseconds since 1970, as `date +%s%N` writes it, read once the window
// matches) to the match is printed too, in milliseconds.
// The frame is captured from the stand-in source element of that camera
// through the library's capture pipeline with the mode's caps, and must
// itself look like the camera's picture for that mode. The plugin must be
// found (with_standin_cameras.sh). Every one of the 1200 blocks is compared:
// the stand-in's picture does not change. Status 0 once the window matches,
// 1 if it never did within the time, 2 for a failure of the check itself.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "mosaic/mosaic.h"
#include "mosaic/mosaic_reference.h"
#include "camera/camera_crop.h"
#include "real/real_internal.h"
#include "image/image_table.h"
#include "image/jpeg_loader.h"
#include "screen_check.h"
#include "standin_picture.h"

namespace {

constexpr int kCameraPixels = kCameraWidth * kCameraHeight;

int Usage() {
  std::fprintf(stderr,
               "usage: standin_check [--since <file>] <favicons.jpg> <window> <seconds> black\n"
               "       standin_check [--since <file>] <favicons.jpg> <window> <seconds> <camera"
               " letter> <format> <width> <height> <fps> [<times back>]\n");
  return 2;
}

// One frame of `mode` from camera `letter`, bottom-up as the library
// delivers it: from the plugin's source element, which sends the bytes that
// camera sends whichever way it comes (a V4L2-like device, a PipeWire node).
bool CaptureFrame(char letter, const CameraMode& mode, int returns, std::vector<uint32_t>* frame) {
  GstElement* source = gst_element_factory_make("mozeriastandinsrc", nullptr);
  const char camera[2] = {letter, '\0'};
  if (source) g_object_set(source, "camera", camera, "returns", returns, nullptr);
  FrameTarget target;
  FramePool* pool = FramePoolCreate(mode.width, mode.height, 1, 2);
  target.pool = pool;
  GstElement* pipeline = CreateCapturePipeline(source, mode, &target);
  if (!pipeline) return false;
  bool ok = false;
  uint64_t seen = 0;
  FramePoolHandle handle;
  const uint32_t* words;
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE &&
      FramePoolWait(pool, &seen, 5000) && FramePoolCheckout(pool, &handle, &words, nullptr)) {
    frame->assign(words, words + (size_t)mode.width * mode.height);
    FramePoolCheckin(pool, handle);
    ok = true;
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ok;
}

bool badWindow = false;
int OnXError(Display*, XErrorEvent*) {
  badWindow = true;
  return 0;
}

// The window's 640 x 480 picture as RGB bytes; false while it cannot be read.
bool GrabWindow(Display* display, Window window, std::vector<uint8_t>* rgb) {
  badWindow = false;
  XImage* image = XGetImage(display, window, 0, 0, kScreenWidth, kScreenHeight, AllPlanes, ZPixmap);
  XSync(display, False);
  if (!image || badWindow) {
    if (image) XDestroyImage(image);
    return false;
  }
  bool ok = image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
  rgb->resize((size_t)kScreenWidth * kScreenHeight * 3);
  for (int y = 0; ok && y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      uint8_t* out = &(*rgb)[((size_t)y * kScreenWidth + x) * 3];
      out[0] = (uint8_t)(p >> 16);
      out[1] = (uint8_t)(p >> 8);
      out[2] = (uint8_t)p;
    }
  XDestroyImage(image);
  return ok;
}

// Whether `w` is viewable, 640 x 480 and titled "Mozeria" (_NET_WM_NAME,
// which stays readable whatever the locale did to WM_NAME).
bool IsMozeriaWindow(Display* display, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, w, &a) || badWindow) return false;
  if (a.map_state != IsViewable || a.width != kScreenWidth || a.height != kScreenHeight)
    return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* name = nullptr;
  if (XGetWindowProperty(display, w, XInternAtom(display, "_NET_WM_NAME", False), 0, 64, False,
                         XInternAtom(display, "UTF8_STRING", False), &type, &format, &count,
                         &after, &name) != Success || badWindow)
    return false;
  bool ours = name && format == 8 && count == 7 && std::memcmp(name, "Mozeria", 7) == 0;
  if (name) XFree(name);
  return ours;
}

// A viewable 640 x 480 top-level window of mozeria's, or 0.
Window FindMozeriaWindow(Display* display) {
  Window root, parent, *children = nullptr, found = 0;
  unsigned count = 0;
  badWindow = false;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return 0;
  for (unsigned i = 0; i < count && !found; ++i)
    if (IsMozeriaWindow(display, children[i])) found = children[i];
  if (children) XFree(children);
  badWindow = false;
  return found;
}

// Milliseconds since the moment written in `file`, or -1.
double MillisecondsSince(const char* file) {
  FILE* f = std::fopen(file, "r");
  long long ns = 0;
  bool ok = f && std::fscanf(f, "%lld", &ns) == 1;
  if (f) std::fclose(f);
  if (!ok) return -1;
  auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  return (double)(now - ns) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const char* since = nullptr;
  if (argc > 2 && std::strcmp(argv[1], "--since") == 0) {
    since = argv[2];
    argc -= 2;
    argv += 2;
  }
  bool black = argc == 5 && std::strcmp(argv[4], "black") == 0;
  if (!black && argc != 9 && argc != 10) return Usage();
  const char* sheet = argv[1];
  bool findWindow = std::strcmp(argv[2], "auto") == 0;
  Window window = findWindow ? 0 : (Window)std::strtoul(argv[2], nullptr, 0);
  double seconds = std::atof(argv[3]);

  ImageTableReset();
  ImageSlotAllocate(kCameraSlot, kCameraWidth, kCameraHeight);
  Pixel32* camera = ImageTable[kCameraSlot].pixels;
  std::memset(camera, 0, sizeof(Pixel32) * kCameraPixels);
  std::string what = "the black camera image";
  if (!black) {
    CameraMode mode{0, std::string("Stand-in Camera ") + argv[4][0], argv[5], std::atoi(argv[6]),
                    std::atoi(argv[7]), std::atoi(argv[8]), 1};
    int returns = argc == 10 ? std::atoi(argv[9]) : 0;
    if (mode.width < kCameraWidth || mode.height < kCameraHeight) return Usage();
    if (!gst_init_check(nullptr, nullptr, nullptr)) return 2;
    std::vector<uint32_t> frame;
    if (!CaptureFrame(argv[4][0], mode, returns, &frame)) {
      std::fprintf(stderr, "standin_check: no frame of %s\n", CameraModeLabel(mode).c_str());
      return 2;
    }
    std::string label = StandinLabel(argv[4][0], mode.format, mode.width, mode.height,
                                     mode.fpsNumerator, 1, returns);
    StandinDifference d = StandinCompare(frame.data() + (size_t)(mode.height - 1) * mode.width,
                                         mode.width, mode.height, -mode.width, label);
    what = CameraModeLabel(mode) + (returns ? " back " + std::to_string(returns) : "");
    if (d.worstBlock > 30) {
      std::fprintf(stderr, "standin_check: the frame of %s is not its picture (%.1f, %d)\n",
                   what.c_str(), d.mean, d.worstBlock);
      return 2;
    }
    CameraCropMirrorReference(camera, frame.data(), mode.width, mode.height);
  }

  ImageSlotLoadJpeg(sheet, kSheetSlot);
  CheckIconSheetSize(sheet);
  BuildIconPalette();
  ImageSlotAllocate(kScreenSlot, kScreenWidth, kScreenHeight);
  ComposeMosaicReference();
  const Pixel32* expected = ImageTable[kScreenSlot].pixels;

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "standin_check: no display\n");
    return 2;
  }
  XSetErrorHandler(OnXError);
  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<uint8_t> shot;
  int compared = 0, wrong = -1;
  do {
    if (findWindow && !window) window = FindMozeriaWindow(display);
    if (window && GrabWindow(display, window, &shot))
      wrong = DifferingBlocks(shot, expected, {}, &compared, nullptr);
    if (wrong != 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (wrong != 0 && elapsed() < seconds);
  if (wrong == 0) {
    double ms = since ? MillisecondsSince(since) : -1;
    std::printf("standin_check: %s: all %d blocks match", what.c_str(), compared);
    if (ms >= 0) std::printf(", %.0f ms after the moment given", ms);
    std::printf("\n");
    return 0;
  }
  if (wrong > 0) DifferingBlocks(shot, expected, {}, &compared, "standin_check");
  std::printf("standin_check: %s: %d of %d blocks differ\n", what.c_str(), wrong < 0 ? 1200 : wrong,
              kBlocksAcross * kBlocksDown);
  return 1;
}
