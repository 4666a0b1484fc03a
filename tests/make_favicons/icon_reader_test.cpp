// Reading one image file as a 16 x 16 icon: each format through gdk-pixbuf,
// the icon file's best entry, an animation's first frame, scaling with the
// proportions kept, and the background under transparency.
#include <gtest/gtest.h>

#include "ico_entry.h"
#include "icon_reader.h"
#include "image_files.h"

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
