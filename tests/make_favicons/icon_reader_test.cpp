// Reading one image file as a 16 x 16 icon: each format through gdk-pixbuf,
// the icon file's best entry, an animation's first frame, scaling with the
// proportions kept, and the background under transparency.
#include <gtest/gtest.h>
#include <unistd.h>


#include "ico_entry.h"
#include "icon_reader.h"
#include "image_files.h"
#include "tool_run.h"

namespace {

struct Expected {
  // Colour of the icon at (x, y) as 0xRRGGBB.
  std::function<uint32_t(int, int)> at;
  int tolerance;  // per channel; lossy formats come back close, not exact
};

Expected All(uint32_t rgb, int tolerance = 0) {
  return {[rgb](int, int) { return rgb; }, tolerance};
}

int WorstChannelError(const IconTile& tile, const Expected& e, int* wx, int* wy) {
  int worst = 0;
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      const uint32_t want = e.at(x, y);
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs((int)tile.rgb[(y * kIconSize + x) * 3 + c] - (int)(want >> (16 - 8 * c) & 0xFF));
        if (d > worst) worst = d, *wx = x, *wy = y;
      }
    }
  return worst;
}

TEST(IconReader, EveryFormatBecomesTheIconItShows) {
  TempFolder folder;
  const std::string d = folder.path + "/";
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    Expected expected;
  } cases[] = {
      {"opaque.png", [](auto& p) { WriteImage(p, "png", 16, 16, Solid(0xFF0AC81E)); }, All(0x0AC81E)},
      {"large.png", [](auto& p) { WriteImage(p, "png", 64, 64, Solid(0xFF336699)); }, All(0x336699)},
      // Scaling averages: a fine 1-pixel checkerboard of black and white
      // becomes mid grey, not one of its colours.
      {"checkers.png",
       [](auto& p) { WriteImage(p, "png", 32, 32, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; }); },
       All(0x808080, 1)},
      // Half opaque: the transparent half over white.
      {"half.png",
       [](auto& p) { WriteImage(p, "png", 16, 16, [](int x, int) { return x < 8 ? 0xFFC00000u : 0x0000FF00u; }); },
       {[](int x, int) { return x < 8 ? 0xC00000u : 0xFFFFFFu; }, 0}},
      // Mostly transparent: a blue dot keeps its colour on a light tint of it.
      {"dot.png",
       [](auto& p) {
         WriteImage(p, "png", 16, 16, [](int x, int y) { return x >= 6 && x < 10 && y >= 6 && y < 10 ? 0xFF0000FFu : 0u; });
       },
       {[](int x, int y) { return x >= 6 && x < 10 && y >= 6 && y < 10 ? 0x0000FFu : 0x8080FFu; }, 0}},
      // Twice as wide as high: 16 x 8, centred, transparent above and below.
      {"wide.png", [](auto& p) { WriteImage(p, "png", 32, 16, Solid(0xFF00A000)); },
       {[](int, int y) { return y >= 4 && y < 12 ? 0x00A000u : 0xFFFFFFu; }, 0}},
      {"photo.jpg", [](auto& p) { WriteImage(p, "jpeg", 40, 40, Solid(0xFF8040C0)); }, All(0x8040C0, 3)},
      {"plain.bmp", [](auto& p) { WriteImage(p, "bmp", 16, 16, Solid(0xFF123456)); }, All(0x123456)},
      // An icon file: the 16 x 16 entry, wherever it is among larger ones.
      {"sizes.ico",
       [](auto& p) { WriteIco(p, {{48, 0xFF0000FF, false}, {16, 0xFFFF0000, false}, {32, 0xFF00FF00, false}}); },
       All(0xFF0000)},
      // Without one, the smallest larger entry, even when it is PNG data.
      {"png-entry.ico", [](auto& p) { WriteIco(p, {{64, 0xFF0000FF, false}, {32, 0xFF00FFFF, true}}); },
       All(0x00FFFF)},
      {"animation.gif", [](auto& p) { WriteGif(p, {0xFF8000, 0x800080}); }, All(0xFF8000)},
      {"drawing.svg",
       [](auto& p) {
         WriteText(p, "<svg xmlns='http://www.w3.org/2000/svg' width='512' height='512' viewBox='0 0 2 2'>"
                      "<rect width='2' height='2' fill='#20c040'/><rect width='1' height='2' fill='#ffffff'/></svg>");
       },
       {[](int x, int) { return x < 8 ? 0xFFFFFFu : 0x20C040u; }, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(d + c.name);
    IconTile tile;
    std::string why;
    ASSERT_TRUE(ReadIconFile(d + c.name, &tile, &why)) << why;
    int x = 0, y = 0;
    EXPECT_LE(WorstChannelError(tile, c.expected, &x, &y), c.expected.tolerance) << "worst at " << x << "," << y;
  }
}

TEST(IconReader, FilesThatShowNothingAreRefusedWithAReason) {
  TempFolder folder;
  const std::string d = folder.path + "/";
  WriteText(d + "broken.png", "\x89PNG\r\n\x1a\nthis is not the rest of a PNG file");
  WriteText(d + "empty.gif", "");
  WriteText(d + "notes.txt", "a text file among the icons\n");
  WriteImage(d + "clear.png", "png", 16, 16, Solid(0x00FFFFFF));
  WriteIco(d + "cut.ico", {{16, 0xFFFF0000, false}});
  truncate((d + "cut.ico").c_str(), 100);  // the directory points past the end
  for (const char* name : {"broken.png", "empty.gif", "notes.txt", "clear.png", "cut.ico", "missing.png"}) {
    IconTile tile;
    std::string why;
    EXPECT_FALSE(ReadIconFile(d + name, &tile, &why)) << name;
    EXPECT_FALSE(why.empty()) << name;
  }
  IconTile tile;
  std::string why;
  ReadIconFile(d + "clear.png", &tile, &why);
  EXPECT_EQ(why, "wholly transparent");
}

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

std::string Be32(uint32_t x) {
  return {(char)(x >> 24), (char)(x >> 16), (char)(x >> 8), (char)x};
}

std::string PngChunk(const std::string& type, const std::string& data) {
  return Be32((uint32_t)data.size()) + type + data + Be32(Crc32(type + data));
}

// A PNG of a few bytes that declares `width` x `height` RGB pixels; its
// data, an empty compressed stream, is never reached.
std::string DeclaringPng(uint32_t width, uint32_t height) {
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         PngChunk("IHDR", Be32(width) + Be32(height) + std::string("\x08\x02\x00\x00\x00", 5)) +
         PngChunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + PngChunk("IEND", "");
}

// A JPEG with an APP1 segment (where EXIF keeps a thumbnail) holding an end
// marker of its own, right after the start of the image.
std::string JpegWithInnerEnd(const std::string& path) {
  WriteImage(path, "jpeg", 40, 40, Solid(0xFF8040C0));
  const std::string jpeg = ReadFile(path);
  const std::string segment = std::string("\xFF\xE1\x00\x08\xFF\xD8\xFF\xD9", 8) + "xx";
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// Files that would decode to the wrong icon, or take gigabytes to decode:
// refused with a reason of one line, before the loader sees them, and
// gdk-pixbuf says nothing on standard error either.
TEST(IconReader, FilesCutShortEmptyOrTooLargeAreRefusedBeforeDecoding) {
  TempFolder folder;
  const std::string d = folder.path + "/";
  const std::string png = "cut short: the file ends before the end of its PNG image";
  const std::string jpeg = "cut short: the file ends before the end of its JPEG image";
  auto cut = [](const std::string& path, long keep) {
    const std::string bytes = ReadFile(path);
    WriteText(path, bytes.substr(0, keep < 0 ? bytes.size() + keep : keep));
  };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string reason;  // empty: read
  } cases[] = {
      {"cut.png", [&](auto& p) { WriteImage(p, "png", 16, 16, Solid(0xFF0000FF)); cut(p, 60); }, png},
      {"no-end.png", [&](auto& p) { WriteImage(p, "png", 16, 16, Solid(0xFF0000FF)); cut(p, -12); }, png},
      {"cut.jpg", [&](auto& p) { WriteImage(p, "jpeg", 40, 40, Solid(0xFF8040C0)); cut(p, -2); }, jpeg},
      {"thumbnail.jpg", [&](auto& p) { WriteText(p, JpegWithInnerEnd(p)); }, ""},
      {"thumbnail-cut.jpg", [&](auto& p) { WriteText(p, JpegWithInnerEnd(p)); cut(p, -2); }, jpeg},
      {"trailing.jpg", [&](auto& p) { WriteImage(p, "jpeg", 40, 40, Solid(0xFF8040C0)); WriteText(p, ReadFile(p) + "junk"); }, ""},
      {"cut.bmp", [&](auto& p) { WriteImage(p, "bmp", 16, 16, Solid(0xFF123456)); cut(p, 200); },
       "cut short: the file ends before the end of its bitmap"},
      {"empty.png", [](auto& p) { WriteText(p, ""); }, "an empty file"},
      {"empty.gif", [](auto& p) { WriteText(p, ""); }, "an empty file"},
      {"huge.png", [](auto& p) { WriteText(p, DeclaringPng(20000, 20000)); },
       "declares 20000 x 20000 pixels, more than 4096 x 4096"},
      {"wide.png", [](auto& p) { WriteImage(p, "png", 4097, 1, Solid(0xFF0000FF)); },
       "declares 4097 x 1 pixels, more than 4096 x 4096"},
      {"widest.png", [](auto& p) { WriteImage(p, "png", 4096, 2, Solid(0xFF0000FF)); }, ""},
      {"big.png", [](auto& p) { WriteText(p, ""); ASSERT_EQ(truncate(p.c_str(), 2147483648LL), 0); },
       "larger than 64 MB (2147483648 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(d + c.name);
    IconTile tile;
    std::string why;
    testing::internal::CaptureStderr();
    const bool read = ReadIconFile(d + c.name, &tile, &why);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read, c.reason.empty()) << why;
    if (!read) {
      EXPECT_EQ(why, c.reason);
    }
    unlink((d + c.name).c_str());
  }
}

// A loader's message is one line, whatever the loader put at its end.
TEST(IconReader, ReasonsAreOneLine) {
  TempFolder folder;
  const std::string path = folder.path + "/cut.svg";
  WriteText(path, "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16'");
  IconTile tile;
  std::string why;
  EXPECT_FALSE(ReadIconFile(path, &tile, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(why.find('\n'), std::string::npos) << why;
  EXPECT_NE(why.back(), ' ');
}

// The choice among an icon file's entries, on directories alone.
TEST(IcoEntry, BestEntryForSixteen) {
  struct Size {
    int width, height, bits;
  };
  struct Case {
    const char* what;
    std::vector<Size> entries;
    int best;
  } cases[] = {
      {"exact size", {{32, 32, 32}, {16, 16, 32}, {48, 48, 32}}, 1},
      {"more bits at the same size", {{16, 16, 4}, {16, 16, 32}, {16, 16, 8}}, 1},
      {"equal: the earlier", {{16, 16, 32}, {16, 16, 32}}, 0},
      {"the smallest larger", {{256, 256, 32}, {24, 24, 8}, {32, 32, 32}}, 1},
      {"larger before smaller", {{8, 8, 32}, {20, 20, 1}}, 1},
      {"all smaller: the largest", {{8, 8, 32}, {12, 12, 32}, {10, 10, 32}}, 1},
      {"the longer side counts", {{16, 40, 32}, {24, 24, 32}}, 1},
      {"none", {}, -1},
  };
  for (const Case& c : cases) {
    std::vector<IcoEntry> entries;
    for (const Size& s : c.entries) {
      IcoEntry e{};
      e.width = s.width, e.height = s.height, e.bits = s.bits;
      entries.push_back(e);
    }
    EXPECT_EQ(BestIcoEntry(entries), c.best) << c.what;
  }
}

}  // namespace
