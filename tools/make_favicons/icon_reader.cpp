#include "icon_reader.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <vector>

#include "ico_entry.h"

namespace {

// The loader tells us the picture's size before it decodes; we ask for the
// largest size that fits the icon with the proportions kept. Loaders that
// can (SVG, JPEG) then render or decode at that size; for the others
// gdk-pixbuf scales the decoded picture with its bilinear filter, which
// averages over the covered area when making smaller.
void FitIcon(GdkPixbufLoader* loader, int width, int height, gpointer) {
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
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
    *why = error->message;
    g_error_free(error);
    return nullptr;
  }
  const std::vector<uint8_t> bytes = Loadable(reinterpret_cast<const uint8_t*>(contents), length);
  g_free(contents);

  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  g_signal_connect(loader, "size-prepared", G_CALLBACK(FitIcon), nullptr);
  bool ok = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
  // Closed in any case, so that the loader lets go of what it holds.
  ok = gdk_pixbuf_loader_close(loader, ok ? &error : nullptr) && ok;
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;  // an animation's first frame
  if (pixbuf) g_object_ref(pixbuf);
  if (!pixbuf) *why = error ? error->message : "not an image gdk-pixbuf can read";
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
