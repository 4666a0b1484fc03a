// A program that only knows V4L2 devices, as a call program of old does:
// it opens a video device, says what the device calls itself, lists its
// formats, asks for one at 640 x 480 and reads frames from it by memory-
// mapped buffers. Run under pw-v4l2, which answers for /dev/videoN from
// PipeWire's cameras whether or not the device file exists (GStreamer's
// v4l2src looks for the file first, and so refuses).
//   v4l2_consumer <device> <fourcc> <frames>
// Prints "card: <name>", "formats: <fourccs>" and "frames: <n> of <bytes>
// bytes, <distinct> distinct"; status 0 when every frame came, whole, within
// 10 s of the one before; 1 when the device refused something (said on
// standard error); 2 on a wrong command line.
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr unsigned kBufferCount = 4;

int Ioctl(int fd, unsigned long request, void* arg) {
  int result;
  do {
    result = ioctl(fd, request, arg);
  } while (result < 0 && errno == EINTR);
  return result;
}

int Refused(const char* what) {
  std::fprintf(stderr, "v4l2_consumer: %s: %s\n", what, std::strerror(errno));
  return 1;
}

std::string FourccText(uint32_t fourcc) {
  std::string text;
  for (int i = 0; i < 4; ++i) text += (char)((fourcc >> (8 * i)) & 0xFF);
  return text;
}

struct Mapped {
  void* start = MAP_FAILED;
  size_t length = 0;
};

int Consume(const char* device, uint32_t fourcc, int frames) {
  const int fd = open(device, O_RDWR);
  if (fd < 0) return Refused(device);

  v4l2_capability cap{};
  if (Ioctl(fd, VIDIOC_QUERYCAP, &cap) < 0) return Refused("VIDIOC_QUERYCAP");
  std::printf("card: %s\n", reinterpret_cast<const char*>(cap.card));
  const uint32_t caps = cap.capabilities & V4L2_CAP_DEVICE_CAPS ? cap.device_caps : cap.capabilities;
  if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) {
    std::fprintf(stderr, "v4l2_consumer: %s is no streaming capture device\n", device);
    return 1;
  }

  std::string formats;
  v4l2_fmtdesc d{};
  d.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  for (; Ioctl(fd, VIDIOC_ENUM_FMT, &d) == 0; ++d.index) formats += (formats.empty() ? "" : " ") + FourccText(d.pixelformat);
  std::printf("formats: %s\n", formats.c_str());

  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.width = kWidth;
  format.fmt.pix.height = kHeight;
  format.fmt.pix.pixelformat = fourcc;
  format.fmt.pix.field = V4L2_FIELD_NONE;
  if (Ioctl(fd, VIDIOC_S_FMT, &format) < 0) return Refused("VIDIOC_S_FMT");
  if (format.fmt.pix.pixelformat != fourcc || format.fmt.pix.width != kWidth ||
      format.fmt.pix.height != kHeight) {
    std::fprintf(stderr, "v4l2_consumer: got %s %ux%u instead\n", FourccText(format.fmt.pix.pixelformat).c_str(),
                 format.fmt.pix.width, format.fmt.pix.height);
    return 1;
  }
  const size_t frameBytes = format.fmt.pix.sizeimage;

  v4l2_requestbuffers request{};
  request.count = kBufferCount;
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  if (Ioctl(fd, VIDIOC_REQBUFS, &request) < 0 || request.count == 0) return Refused("VIDIOC_REQBUFS");
  std::vector<Mapped> buffers(request.count);
  for (unsigned i = 0; i < request.count; ++i) {
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    b.index = i;
    if (Ioctl(fd, VIDIOC_QUERYBUF, &b) < 0) return Refused("VIDIOC_QUERYBUF");
    buffers[i].length = b.length;
    buffers[i].start = mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, b.m.offset);
    if (buffers[i].start == MAP_FAILED) return Refused("mmap");
    if (Ioctl(fd, VIDIOC_QBUF, &b) < 0) return Refused("VIDIOC_QBUF");
  }
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (Ioctl(fd, VIDIOC_STREAMON, &type) < 0) return Refused("VIDIOC_STREAMON");

  int got = 0, distinct = 0;
  std::vector<unsigned char> previous;
  while (got < frames) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) {
      std::fprintf(stderr, "v4l2_consumer: frame %d did not come\n", got);
      return 1;
    }
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd, VIDIOC_DQBUF, &b) < 0) {
      if (errno == EAGAIN) continue;
      return Refused("VIDIOC_DQBUF");
    }
    if (b.index >= buffers.size() || b.bytesused < frameBytes || b.bytesused > buffers[b.index].length) {
      std::fprintf(stderr, "v4l2_consumer: frame %d holds %u bytes, not %zu\n", got, b.bytesused, frameBytes);
      return 1;
    }
    const auto* bytes = static_cast<const unsigned char*>(buffers[b.index].start);
    if (previous.size() != frameBytes || std::memcmp(previous.data(), bytes, frameBytes) != 0) ++distinct;
    previous.assign(bytes, bytes + frameBytes);
    ++got;
    if (Ioctl(fd, VIDIOC_QBUF, &b) < 0) return Refused("VIDIOC_QBUF");
  }
  std::printf("frames: %d of %zu bytes, %d distinct\n", got, frameBytes, distinct);
  Ioctl(fd, VIDIOC_STREAMOFF, &type);
  for (const Mapped& m : buffers) munmap(m.start, m.length);
  close(fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::strlen(argv[2]) != 4 || std::atoi(argv[3]) <= 0) {
    std::fprintf(stderr, "usage: v4l2_consumer <device> <fourcc, e.g. YUYV> <frames>\n");
    return 2;
  }
  const uint32_t fourcc = v4l2_fourcc(argv[2][0], argv[2][1], argv[2][2], argv[2][3]);
  return Consume(argv[1], fourcc, std::atoi(argv[3]));
}
