#include "icon_reader.h"

#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "ico_entry.h"
#include "image_ends.h"

namespace {

// Far more than any icon file needs, and little enough to read whole.
constexpr off_t kMostFileBytes = 64 << 20;
// A picture larger than this is no icon, and decoding it would take
// gigabytes before it is scaled down (a PNG of a few bytes can declare
// 20000 x 20000).
constexpr int kMostSide = 4096;

// The whole of a regular file of at most kMostFileBytes, read from one open
// descriptor (what was checked is what is read), without blocking on a pipe
// put in its place.
bool ReadSmallFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* why) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat info;
  bool ok = fstat(fd, &info) == 0;
  if (!ok) *why = std::strerror(errno);
  if (ok && !S_ISREG(info.st_mode)) ok = false, *why = "not a regular file";
  if (ok && info.st_size > kMostFileBytes)
    ok = false, *why = "larger than 64 MB (" + std::to_string((long long)info.st_size) + " bytes)";
  if (ok) {
    // One byte more than its size tells a file that grows as it is read.
    bytes->resize((size_t)info.st_size + 1);
    size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false, *why = std::strerror(errno);
      if (n <= 0) break;
      done += (size_t)n;
    }
    if (ok && done > (size_t)info.st_size) ok = false, *why = "changed while it was read";
    bytes->resize(done);
  }
  close(fd);
  if (ok && bytes->empty()) ok = false, *why = "an empty file";
  return ok;
}

// A loader's message on one line: some end with a line end, a few hold one.
std::string OneLine(const char* message) {
  std::string line;
  for (const char* c = message; *c; ++c) {
    const bool space = *c == '\n' || *c == '\r' || *c == '\t' || *c == ' ';
    if (!space)
      line += *c;
    else if (!line.empty() && line.back() != ' ')
      line += ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line.empty() ? "not an image gdk-pixbuf can read" : line;
}

// The picture's size as its file declares it, before anything is decoded.
struct Declared {
  int width = 0, height = 0;
  bool tooLarge = false;
};

// The loader tells us the picture's size before it decodes; we ask for the
// largest size that fits the icon with the proportions kept. Loaders that
// can (SVG, JPEG) then render or decode at that size; for the others
// gdk-pixbuf scales the decoded picture with its bilinear filter, which
// averages over the covered area when making smaller. A picture too large
// to decode (not a drawing, which renders at any size) is asked for at size
// 0, which tells the loader to allocate nothing more and give up.
void FitIcon(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  Declared* declared = static_cast<Declared*>(data);
  declared->width = width, declared->height = height;
  GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
  if ((width > kMostSide || height > kMostSide) && !(format && gdk_pixbuf_format_is_scalable(format))) {
    declared->tooLarge = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
    return;
  }
  if (width <= 0 || height <= 0) return;
  int w = kIconSize, h = kIconSize;
  if (width > height) h = (int)((2LL * kIconSize * height + width) / (2LL * width));
  if (height > width) w = (int)((2LL * kIconSize * width + height) / (2LL * height));
  gdk_pixbuf_loader_set_size(loader, w < 1 ? 1 : w, h < 1 ? 1 : h);
}

// The bytes the loader should see: of an icon file only its best entry.
std::vector<uint8_t> Loadable(const uint8_t* data, size_t size) {
  const std::vector<IcoEntry> entries = ReadIcoDirectory(data, size);
  if (entries.empty()) return std::vector<uint8_t>(data, data + size);
  return IcoEntryFile(data, entries[BestIcoEntry(entries)]);
}

GdkPixbuf* Load(const std::string& path, std::string* why) {
  std::vector<uint8_t> file;
  if (!ReadSmallFile(path, &file, why)) return nullptr;
  const std::vector<uint8_t> bytes = Loadable(file.data(), file.size());
  if (!ImageDataComplete(bytes.data(), bytes.size(), why)) return nullptr;

  Declared declared;
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  g_signal_connect(loader, "size-prepared", G_CALLBACK(FitIcon), &declared);
  bool ok = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
  // Closed in any case, so that the loader lets go of what it holds; after
  // a refused size without asking why, since a loader told to stop may not
  // say (and gdk-pixbuf then warns that it did not).
  const bool closed = gdk_pixbuf_loader_close(loader, ok && !declared.tooLarge ? &error : nullptr);
  ok = ok && closed && !declared.tooLarge;
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;  // an animation's first frame
  if (pixbuf) g_object_ref(pixbuf);
  if (declared.tooLarge)
    *why = "declares " + std::to_string(declared.width) + " x " + std::to_string(declared.height) +
           " pixels, more than " + std::to_string(kMostSide) + " x " + std::to_string(kMostSide);
  else if (!pixbuf)
    *why = OneLine(error ? error->message : "");
  if (error) g_error_free(error);
  g_object_unref(loader);
  // A loader that could not scale as asked (none should) is scaled here.
  if (pixbuf && (gdk_pixbuf_get_width(pixbuf) > kIconSize || gdk_pixbuf_get_height(pixbuf) > kIconSize)) {
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(pixbuf, kIconSize, kIconSize, GDK_INTERP_BILINEAR);
    g_object_unref(pixbuf);
    pixbuf = scaled;
  }
  return pixbuf;
}

}  // namespace

bool ReadIconFile(const std::string& path, IconTile* icon, std::string* why) {
  GdkPixbuf* pixbuf = Load(path, why);
  if (!pixbuf) return false;
  if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    g_object_unref(pixbuf);
    *why = "not an 8-bit RGB picture";
    return false;
  }

  // The picture centred on a transparent 16 x 16 square, red, green, blue, alpha.
  uint8_t rgba[kIconSize][kIconSize][4];
  std::memset(rgba, 0, sizeof rgba);
  const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  const int left = (kIconSize - w) / 2, top = (kIconSize - h) / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const guint8* p = pixels + (size_t)y * stride + (size_t)x * channels;
      uint8_t* q = rgba[top + y][left + x];
      q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = alpha ? p[3] : 255;
    }
  g_object_unref(pixbuf);

  // The picture's own colour, each pixel weighted by its opacity.
  uint64_t coverage = 0, sums[3] = {0, 0, 0};
  for (auto& row : rgba)
    for (auto& q : row) {
      coverage += q[3];
      for (int c = 0; c < 3; ++c) sums[c] += (uint64_t)q[c] * q[3];
    }
  if (coverage == 0) {
    *why = "wholly transparent";
    return false;
  }
  unsigned background[3];
  const bool mostlyOpaque = 2 * coverage >= (uint64_t)kIconSize * kIconSize * 255;
  for (int c = 0; c < 3; ++c)
    background[c] = mostlyOpaque ? 255 : (unsigned)((sums[c] / coverage + 255 + 1) / 2);

  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      const uint8_t* q = rgba[y][x];
      for (int c = 0; c < 3; ++c)
        icon->rgb[(y * kIconSize + x) * 3 + c] = (uint8_t)((q[c] * q[3] + background[c] * (255u - q[3]) + 127) / 255);
    }
  return true;
}
