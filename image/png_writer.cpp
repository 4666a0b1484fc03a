// libpng reports errors by longjmp, so this file keeps to plain C objects:
// nothing with a destructor lives across the setjmp.
#include "image/png_writer.h"

#include <cerrno>
#include <csetjmp>

#include <png.h>

namespace {

// zlib's default level. On a mosaic (bench/picture_save) it takes about 9 ms
// and gives a file 30% smaller than the fastest level, which saves 2 to 3 ms:
// once per click, between two passes, the smaller file is worth it.
constexpr int kCompressionLevel = 6;

// Keeps the errno of the failed write (libpng's own message would be a
// second line, and says less) and leaves through libpng's jump.
void OnError(png_structp png, png_const_charp) {
  int* error = static_cast<int*>(png_get_error_ptr(png));
  if (*error == 0) *error = errno ? errno : EIO;
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePngFile(FILE* file, const Pixel32* pixels, int32_t width, int32_t height) {
  if (!file || !pixels || width <= 0 || height <= 0) {
    errno = EINVAL;
    return false;
  }
  int error = 0;
  errno = 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    errno = ENOMEM;
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    errno = error;
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, kCompressionLevel);
  png_write_info(png, info);
  // The words' bytes in memory are blue, green, red, fourth (little-endian):
  // libpng swaps to RGB and drops the fourth byte itself, so the rows go out
  // straight from the picture.
  png_set_bgr(png);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int32_t r = 0; r < height; ++r)
    png_write_row(png, reinterpret_cast<png_const_bytep>(pixels + (size_t)r * (size_t)width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file) != 0 || std::ferror(file)) {
    if (errno == 0) errno = EIO;
    return false;
  }
  return true;
}
