// The icon sheet loader: a thin layer over the JPEG library that reads one
// scanline at a time into a bottom-up RGB buffer, then turns the buffer into
// Pixel32 words in an image slot.
#include "image/jpeg_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "image/image_table.h"
#include "platform/launcher.h"

// The loader is written against the release 6b interface (version 62); the
// version-8 interface (80) makes the same calls the same way.
#if JPEG_LIB_VERSION != 62 && JPEG_LIB_VERSION != 80
#error "the icon sheet loader needs the JPEG library's 6b or 8 interface (JPEG_LIB_VERSION 62 or 80)"
#endif

namespace {

// Opens `path` for reading in binary mode, or gives null when it is not a
// regular file. Opening does not block: a FIFO without a writer would hang
// the program for good, and a device would be read until the library gives
// up. Symbolic links are followed, so a link to a sheet still works.
FILE* OpenRegularFile(const char* path) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  const int flags = fcntl(fd, F_GETFL);
  FILE* file = nullptr;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flags != -1 &&
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
    file = fdopen(fd, "rb");
  if (!file) close(fd);
  return file;
}

// The library's standard error handler, which must stay as it comes, ends a
// fatal error by writing the library's message and calling exit(1), which
// would run the static destructors beneath the camera's threads. An exit
// handler registered before the first decode (after everything the program
// starts before it, so it runs first) takes that exit over while a decode
// is under way on its thread: it marks the message already written as the
// fatal line and ends the way every fatal error does.
const jpeg_decompress_struct* decoding = nullptr;
std::thread::id decodingThread;

void EndTheLibrarysExit() {
  if (!decoding || std::this_thread::get_id() != decodingThread) return;
  // The decoder is destroyed by now, but its error manager (ours, on the
  // decoding stack, which exit leaves in place) still holds the message.
  char message[JMSG_LENGTH_MAX];
  decoding->err->format_message(reinterpret_cast<j_common_ptr>(
                                    const_cast<jpeg_decompress_struct*>(decoding)),
                                message);
  EndAfterFatalLine(message);
}

void WatchTheLibrarysExit(const jpeg_decompress_struct* decoder) {
  static const bool registered = std::atexit(EndTheLibrarysExit) == 0;
  (void)registered;
  decodingThread = std::this_thread::get_id();
  decoding = decoder;
}

}  // namespace

void ReadJpegFile(const char* path, int32_t* width, int32_t* height, uint8_t** rgb) {
  FILE* file = OpenRegularFile(path);
  if (!file) EndOnFatalError(kCannotOpenLine, path);

  // The standard error handler as it comes: a fatal error prints the
  // library's message, releases the decoder and ends the process with status
  // 1 (through the exit handler above); only the first warning is printed
  // and decoding goes on.
  jpeg_decompress_struct decoder;
  jpeg_error_mgr errors;
  decoder.err = jpeg_std_error(&errors);
  WatchTheLibrarysExit(&decoder);
  jpeg_create_decompress(&decoder);
  jpeg_stdio_src(&decoder, file);
  jpeg_read_header(&decoder, TRUE);
  decoder.out_color_space = JCS_RGB;
  jpeg_start_decompress(&decoder);

  int32_t w = (int32_t)decoder.image_width;
  int32_t h = (int32_t)decoder.image_height;
  // The count in 64 bits: width * height * 3 overflows 32 bits long before
  // the library's own limit of 65500 on each side, and a wrapped count would
  // give a buffer smaller than the rows written into it.
  uint64_t bytes = (uint64_t)decoder.image_width * decoder.image_height * 3;
  size_t size = (size_t)bytes;
  uint8_t* buffer = size == bytes ? static_cast<uint8_t*>(std::malloc(size ? size : 1)) : nullptr;
  // The decode is ours to end from here (and a test's ExitProcess may return
  // to it by throwing): the exit handler must not look at this frame later.
  if (!buffer) {
    decoding = nullptr;
    EndOnFatalError("Couldn't allocate %lld bytes for image data", (long long)bytes);
  }

  // The file's top scanline goes to the buffer's last row.
  size_t stride = (size_t)w * 3;
  for (int32_t r = 0; r < h; ++r) {
    JSAMPROW row = buffer + (size_t)(h - 1 - r) * stride;
    if (jpeg_read_scanlines(&decoder, &row, 1) != 1) {
      decoding = nullptr;
      EndOnFatalError("Failed reading row %d", (int)r);
    }
  }

  jpeg_finish_decompress(&decoder);
  jpeg_destroy_decompress(&decoder);
  decoding = nullptr;
  std::fclose(file);
  *width = w;
  *height = h;
  *rgb = buffer;
}

void ImageSlotLoadJpeg(const char* path, int32_t index) {
  if (!ImageSlotIsEmpty(index)) ImageSlotFree(index);
  int32_t width, height;
  uint8_t* rgb;
  ReadJpegFile(path, &width, &height, &rgb);
  ImageSlotAllocate(index, width, height);

  // Buffer row i is the file's scanline height - 1 - i, and goes to slot row
  // height - 1 - i: the two flips cancel and the slot is top-down.
  Pixel32* pixels = ImageTable[index].pixels;
  size_t stride = (size_t)width * 3;
  for (int32_t i = 0; i < height; ++i) {
    const uint8_t* source = rgb + (size_t)i * stride;
    Pixel32* target = pixels + (size_t)(height - 1 - i) * (size_t)width;
    for (int32_t j = 0; j < width; ++j) {
      const uint8_t* p = source + (size_t)j * 3;
      target[j] = 0xFF000000u | (Pixel32)p[0] << 16 | (Pixel32)p[1] << 8 | (Pixel32)p[2];
    }
  }
  std::free(rgb);
}
