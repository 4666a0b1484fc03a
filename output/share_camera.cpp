// Sharing the mosaic as a camera: an outlet of the platform's (video_out.h)
// fed with the unmirrored mosaic of each new camera frame. A camera shows
// its picture as it sees it; the programs that show a camera's preview
// mirror it themselves, and the far side of a call must see the person
// the right way round.
#include <cstdio>

#include "camera/camera.h"
#include "mosaic/mosaic.h"
#include "output/output.h"
#include "output/output_internal.h"
#include "platform/video_out.h"

namespace {

VideoOut* camera = nullptr;

}  // namespace

bool ShareStart() {
  if (camera) return true;
  VideoOutSettings s{};
  s.kind = kVideoOutCamera;
  s.width = kScreenWidth;
  s.height = kScreenHeight;
  s.framesPerSecond = OutputFramesPerSecond();
  s.name = "Mozeria";
  s.description = "Mozeria mosaic";
  camera = VideoOutOpen(&s);
  if (!camera) {
    std::fprintf(stderr, "Mozeria: can't share the picture as a camera: %s\n", VideoOutOpenFailure());
    return false;
  }
  return true;
}

void ShareStop() {
  if (!camera) return;
  VideoOutClose(camera, kOutputFinishMs);
  camera = nullptr;
}

bool ShareIsOn() { return camera != nullptr; }

void SharePass(const Pixel32* screen) {
  if (!camera) return;
  // The unmirrored mosaic made straight into the outlet's buffer.
  if (VideoOutWants(camera)) VideoOutPush(camera, screen, kScreenWidth, MosaicStampUnmirrored);
  const VideoOutStatusReport status = VideoOutStatus(camera);
  if (status.ended) {
    std::fprintf(stderr, "Mozeria: can't share the picture as a camera any more: %s\n", status.failure);
    ShareStop();
  }
}
