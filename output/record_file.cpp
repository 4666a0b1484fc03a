// Recording the mosaic as the window shows it into a WebM file in the
// user's videos folder, through an outlet of the platform's (video_out.h):
// the file is named after the moment it starts, never over another one,
// and gets its end written however the recording stops.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "files/folders.h"
#include "image/picture_save.h"
#include "output/output.h"
#include "output/output_internal.h"
#include "platform/video_out.h"

namespace {

VideoOut* file = nullptr;
std::string path;
std::chrono::steady_clock::time_point started;

void SayCannot(const char* what, const std::string& where, const char* why) {
  std::fprintf(stderr, "Mozeria: can't record %s \"%s\": %s\n", what, where.c_str(), why);
}

std::string Length(int64_t ns) {
  char text[32];
  OutputLength((long)(ns / 1000000000), text, sizeof text);
  return text;
}

// A new empty file of ours in `folder`, under the first free name of the
// moment; empty when none could be made (said). The recording is written
// into it in place as it grows, not beside it and renamed at its end as a
// picture is: a recording cut short by a crash or a power cut is then still
// there under its own name, playable up to where it was cut, instead of
// lost in a hidden temporary.
std::string MakeFile(const std::string& folder, time_t when) {
  std::string why;
  if (!MakeFolders(folder, &why)) {
    SayCannot("in", folder, why.c_str());
    return "";
  }
  // O_EXCL: a file that appeared since we looked is never overwritten.
  int fd = -1;
  std::string made;
  const auto create = [&](const std::string& name) {
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd >= 0;
  };
  if (!ClaimTimedName(folder, when, "webm", create, &made)) {
    const int error = errno;
    if (made.empty())
      SayCannot("in", folder, std::strerror(error));
    else
      SayCannot("into", made, std::strerror(error));
    return "";
  }
  close(fd);
  return made;
}

// The line that ends a recording: the file, its length, and what was dropped.
void SayRecorded(const VideoOutStatusReport& r) {
  std::string dropped;
  if (r.dropped > 0)
    dropped = ", " + std::to_string(r.dropped) + (r.dropped == 1 ? " frame" : " frames") + " dropped";
  std::printf("Mozeria: recorded %s into \"%s\"%s\n", Length(r.lengthNs).c_str(), path.c_str(), dropped.c_str());
  std::fflush(stdout);
}

}  // namespace

bool RecordStart() {
  if (file) return true;
  const std::string made = MakeFile(VideoFolder(), std::time(nullptr));
  if (made.empty()) return false;
  VideoOutSettings s{};
  s.kind = kVideoOutFile;
  s.width = kScreenWidth;
  s.height = kScreenHeight;
  s.framesPerSecond = OutputFramesPerSecond();
  s.path = made.c_str();
  file = VideoOutOpen(&s);
  if (!file) {
    unlink(made.c_str());  // nothing was recorded into it
    SayCannot("into", made, VideoOutOpenFailure());
    return false;
  }
  path = made;
  started = std::chrono::steady_clock::now();
  std::printf("Mozeria: recording into \"%s\"\n", path.c_str());
  std::fflush(stdout);
  return true;
}

void RecordStop() {
  if (!file) return;
  const VideoOutStatusReport r = VideoOutClose(file, kOutputFinishMs);
  file = nullptr;
  if (r.failure[0]) std::fprintf(stderr, "Mozeria: the recording \"%s\" stopped: %s\n", path.c_str(), r.failure);
  SayRecorded(r);
}

bool RecordIsOn() { return file != nullptr; }

int RecordSeconds() {
  if (!file) return -1;
  return (int)std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
}

void RecordPass(const Pixel32* screen) {
  if (!file) return;
  if (VideoOutWants(file)) VideoOutPush(file, screen, kScreenWidth);
  // A full disk or a size limit: what was written stays, and plays.
  if (VideoOutStatus(file).ended) RecordStop();
}
