// A sheet from a folder of images: which icons are chosen and where they go,
// in process, and the command line around it (messages, status, the output
// file) by running the tool.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "mosaic/mosaic.h"
#include "folder_sheet.h"
#include "image/image_table.h"
#include "image/jpeg_loader.h"
#include "image_files.h"
#include "sheet_palette.h"
#include "spread_choice.h"
#include "tool_run.h"

namespace {

int Distance2(const Rgb& a, const Rgb& b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

uint32_t Argb(const Rgb& c) { return 0xFF000000u | (uint32_t)c.r << 16 | (uint32_t)c.g << 8 | (uint32_t)c.b; }

// The palette the program itself measures from a sheet file.
IconPalette ProgramPalette(const std::string& path) {
  ImageTableReset();
  ImageSlotLoadJpeg(path.c_str(), kSheetSlot);
  BuildIconPalette();
  IconPalette p = MosaicPalette();
  ImageSlotFree(kSheetSlot);
  return p;
}

// ---- The choice ------------------------------------------------------------------

TEST(SpreadChoice, FirstNearestGreyThenEachTheFarthest) {
  struct Case {
    const char* what;
    std::vector<Rgb> colours;
    int count;
    std::vector<int> chosen;
  } cases[] = {
      // From grey, black is farther (3 x 128^2) than white (3 x 127^2); then
      // red (nearer grey than black, 48897) beats white (48387).
      {"by hand", {{128, 128, 128}, {0, 0, 0}, {255, 255, 255}, {255, 0, 0}}, 3, {0, 1, 3}},
      {"all when there are fewer", {{0, 0, 0}, {130, 128, 128}, {255, 255, 255}}, 5, {1, 0, 2}},
      {"ties to the lowest index", {{0, 0, 0}, {126, 128, 128}, {130, 128, 128}, {255, 0, 0}, {0, 255, 255}}, 1, {1}},
      {"none", {}, 3, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseSpread(c.colours, c.count), c.chosen) << c.what;
}

// 319 colours far apart, each with a near twin, and 100 more near those:
// the choice takes one of each group, never two of one, whichever order.
TEST(SpreadChoice, TakesOneOfEachCloseGroup) {
  std::vector<Rgb> centres;
  for (int r = 0; r < 7 && centres.size() < 319; ++r)
    for (int g = 0; g < 7 && centres.size() < 319; ++g)
      for (int b = 0; b < 7 && centres.size() < 319; ++b) centres.push_back({r * 42, g * 42, b * 42});
  ASSERT_EQ(centres.size(), 319u);
  std::vector<Rgb> colours;
  std::vector<int> group;
  for (int k = 0; k < 419; ++k) {
    const Rgb& c = centres[(size_t)(k * 7 % 319)];
    const int step = k < 319 ? 0 : 1 + k % 3;  // twins after the first 319
    colours.push_back({std::min(255, c.r + step), c.g, std::max(0, c.b - step)});
    group.push_back(k * 7 % 319);
  }
  const std::vector<int> chosen = ChooseSpread(colours, 319);
  ASSERT_EQ(chosen.size(), 319u);
  std::set<int> groups;
  for (int i : chosen) groups.insert(group[(size_t)i]);
  EXPECT_EQ(groups.size(), 319u);
}

// ---- The sheet, in process ---------------------------------------------------------

class FolderSheetTest : public ::testing::Test {
 protected:
  void Solid(const std::string& name, uint32_t argb) { WriteImage(folder.path + "/" + name, "png", 16, 16, ::Solid(argb)); }
  TempFolder folder;
};

// Every format, a subfolder, a hidden file, a broken one and two files of one
// average: the usable images in path order, the broken one reported, the
// second of the equal averages left out, and the five icons repeated over
// the 319 places.
TEST_F(FolderSheetTest, MixedFolderFillsTheSheetInTheProgramsLayout) {
  const std::string d = folder.path + "/";
  mkdir((d + "sub").c_str(), 0755);
  WriteImage(d + "b.png", "png", 16, 16, [](int x, int) { return x < 4 ? 0x80FF0000u : 0xFF0000FFu; });
  WriteIco(d + "sub/site.ico", {{32, 0xFF00FF00, false}, {16, 0xFFFFFF00, false}});
  WriteGif(d + "sub/moving.gif", {0x602010, 0x102060});
  WriteText(d + "a.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                         "<circle cx='8' cy='8' r='8' fill='#e03090'/></svg>");
  WriteText(d + "broken.ico", "not an icon at all");
  Solid("same-as-c.png", 0xFF40A0A0);
  Solid("c.png", 0xFF40A0A0);
  Solid(".hidden.png", 0xFF000000);

  FolderSheet sheet;
  std::string error;
  ASSERT_TRUE(MakeFolderSheet(folder.path, "", &sheet, &error)) << error;
  ASSERT_EQ(sheet.skipped.size(), 1u);
  EXPECT_EQ(sheet.skipped[0].rfind("broken.ico: ", 0), 0u) << sheet.skipped[0];
  std::vector<std::string> paths;
  for (const FolderIcon& icon : sheet.icons) paths.push_back(icon.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"a.svg", "b.png", "c.png", "same-as-c.png", "sub/moving.gif",
                                             "sub/site.ico"}));
  EXPECT_EQ(sheet.distinct, 5);
  ASSERT_EQ(sheet.chosen.size(), 5u);
  for (int i : sheet.chosen) EXPECT_NE(sheet.icons[(size_t)i].path, "same-as-c.png");

  const std::string out = folder.path + "/sheet.jpg";
  std::ofstream(out, std::ios::binary) << std::string(sheet.jpeg.begin(), sheet.jpeg.end());
  int32_t width, height;
  uint8_t* rgb;
  ReadJpegFile(out.c_str(), &width, &height, &rgb);
  std::free(rgb);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 80);
  // What the program measures is what the tool measured, place by place;
  // each of the five comes back every fifth place.
  const IconPalette palette = ProgramPalette(out);
  for (int n = 1; n < kIconCount; ++n) {
    const Rgb& a = sheet.icons[(size_t)sheet.placed[n]].average;
    ASSERT_EQ(palette.red[n], a.r) << n;
    ASSERT_EQ(palette.green[n], a.g) << n;
    ASSERT_EQ(palette.blue[n], a.b) << n;
    if (n > 5) {
      ASSERT_EQ(sheet.placed[n], sheet.placed[n - 5]) << n;
    }
  }
  // Icon 0 is the reserved mark of the shipped sheet.
  const IconPalette shipped = ProgramPalette(MOZERIA_SOURCE_DIR "/favicons.jpg");
  EXPECT_EQ(palette.red[0], shipped.red[0]);
  EXPECT_EQ(palette.green[0], shipped.green[0]);
  EXPECT_EQ(palette.blue[0], shipped.blue[0]);
}

// More images than places, in groups of close colours: one of each group is
// chosen, and the icons on the sheet are exactly the chosen ones.
TEST_F(FolderSheetTest, MoreThanFitsChoosesTheSpreadOnes) {
  std::vector<Rgb> centres;
  for (int r = 0; r < 7; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 7; ++b)
        if (centres.size() < 319) centres.push_back({r * 42, g * 42, b * 42});
  // Each centre once, 60 of them again a step away and 20 exact copies, these
  // first in path order, so that taking the first 319 would take both of a
  // pair.
  for (size_t k = 0; k < centres.size(); ++k) Solid("c" + std::to_string(1000 + k) + ".png", Argb(centres[k]));
  for (int k = 0; k < 60; ++k) {
    Rgb c = centres[(size_t)(k * 5)];
    c.r = c.r < 250 ? c.r + 4 : c.r - 4;
    Solid("a" + std::to_string(1000 + k) + ".png", Argb(c));
  }
  for (int k = 0; k < 20; ++k) Solid("b" + std::to_string(1000 + k) + ".png", Argb(centres[(size_t)(k * 11)]));

  FolderSheet sheet;
  std::string error;
  ASSERT_TRUE(MakeFolderSheet(folder.path, "", &sheet, &error)) << error;
  EXPECT_EQ(sheet.icons.size(), 399u);
  EXPECT_EQ(sheet.distinct, 379) << "the 20 exact copies average what an earlier one does";
  ASSERT_EQ(sheet.chosen.size(), 319u);
  std::set<int> groups, onSheet;
  for (int i : sheet.chosen) {
    // The group of an icon: the centre nearest its average.
    const Rgb& a = sheet.icons[(size_t)i].average;
    int best = 0;
    for (size_t k = 1; k < centres.size(); ++k)
      if (Distance2(a, centres[k]) < Distance2(a, centres[(size_t)best])) best = (int)k;
    groups.insert(best);
  }
  EXPECT_EQ(groups.size(), 319u) << "two of one group were chosen, so some group has none";
  for (int n = 1; n < kIconCount; ++n) onSheet.insert(sheet.placed[n]);
  EXPECT_EQ(onSheet, std::set<int>(sheet.chosen.begin(), sheet.chosen.end()));
}

// ---- The command line -----------------------------------------------------------------

// The same images give the same file, byte for byte, whatever order the
// folder lists them in; the report names what was left out and compares
// with the shipped sheet.
TEST(MakeFaviconsFrom, SameImagesGiveTheSameSheet) {
  TempFolder forward, backward, out;
  std::vector<std::pair<std::string, uint32_t>> images;
  for (int k = 0; k < 40; ++k)
    images.push_back({"i" + std::to_string(k) + ".png", 0xFF000000u | (uint32_t)(k * 97 % 256) << 16 |
                                                            (uint32_t)(k * 53 % 256) << 8 | (uint32_t)(k * 31 % 256)});
  for (size_t k = 0; k < images.size(); ++k) {
    WriteImage(forward.path + "/" + images[k].first, "png", 16, 16, Solid(images[k].second));
    const auto& back = images[images.size() - 1 - k];
    WriteImage(backward.path + "/" + back.first, "png", 16, 16, Solid(back.second));
  }
  WriteText(forward.path + "/zz-broken.png", "garbage");
  WriteText(backward.path + "/zz-broken.png", "garbage");

  const ToolRun first = Tool("--from " + forward.path + " --out " + out.path + "/one.jpg");
  const ToolRun second = Tool("--from " + backward.path + " --out " + out.path + "/two.jpg");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(ReadFile(out.path + "/one.jpg"), ReadFile(out.path + "/two.jpg"));
  EXPECT_EQ(first.err, "mozeria-make-sheet: skipped zz-broken.png: Unrecognized image file format\n");
  for (const char* said : {"read 40 images from", "(1 files skipped)", "note: only 40 distinct icons",
                           "wrote " /* the file */, "1024 x 80 pixels",
                           "\ndistance from the 35937 grid colours to the nearest icon (1 to 319): worst ",
                           "\nthe shipped sheet, for comparison: distance from the 35937 grid colours"})
    EXPECT_NE(first.out.find(said), std::string::npos) << said << " in\n" << first.out;
  struct stat info;
  ASSERT_EQ(stat((out.path + "/one.jpg").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666u & ~(unsigned)umask(022)) << "as readable as any new file";
  umask(022);
}

// Nothing to make a sheet of: one line, status 1, and the existing output
// untouched. An output inside the folder is not read as an image.
TEST(MakeFaviconsFrom, NothingUsableIsSaidAndNothingIsWritten) {
  TempFolder folder;
  const std::string out = folder.path + "/out.jpg";
  mkdir((folder.path + "/empty").c_str(), 0755);
  mkdir((folder.path + "/junk").c_str(), 0755);
  WriteText(folder.path + "/junk/notes.txt", "no image\n");
  WriteText(folder.path + "/a-file", "not a folder\n");
  struct Case {
    std::string folder;
    std::string lastLine;
    int lines;
  } cases[] = {
      {folder.path + "/missing", "mozeria-make-sheet: can't read the folder \"" + folder.path + "/missing\": No such file or directory\n", 1},
      {folder.path + "/a-file", "mozeria-make-sheet: \"" + folder.path + "/a-file\" is not a folder\n", 1},
      {folder.path + "/empty", "mozeria-make-sheet: no usable image in \"" + folder.path + "/empty\"\n", 1},
      {folder.path + "/junk", "mozeria-make-sheet: no usable image in \"" + folder.path + "/junk\"\n", 2},
  };
  for (const Case& c : cases) {
    WriteText(out, "the old sheet");
    const ToolRun run = Tool("--from " + c.folder + " --out " + out);
    EXPECT_EQ(run.status, 1) << c.folder;
    EXPECT_EQ(Lines(run.err), c.lines) << run.err;
    ASSERT_GE(run.err.size(), c.lastLine.size());
    EXPECT_EQ(run.err.substr(run.err.size() - c.lastLine.size()), c.lastLine);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(out), "the old sheet");
  }
  EXPECT_EQ(Tool("--from").status, 2);
  EXPECT_EQ(Tool("--from " + folder.path + " --out").status, 2);

  // The output lives in the folder: a second run reads the same images, not
  // the first run's sheet, and makes the same file.
  WriteImage(folder.path + "/one.png", "png", 16, 16, Solid(0xFF204060));
  ASSERT_EQ(Tool("--from " + folder.path + " --out " + out).status, 0);
  const std::string made = ReadFile(out);
  const ToolRun again = Tool("--from " + folder.path + " --out " + out);
  EXPECT_NE(again.out.find("read 1 images"), std::string::npos) << again.out;
  EXPECT_EQ(ReadFile(out), made);
  // No temporary file is left beside it.
  EXPECT_EQ(Tool("--from " + folder.path + " --out " + out).status, 0);
  FILE* ls = popen(("ls -A '" + folder.path + "'").c_str(), "r");
  char line[256];
  std::string names;
  while (std::fgets(line, sizeof line, ls)) names += line;
  pclose(ls);
  EXPECT_EQ(names, "a-file\nempty\njunk\none.png\nout.jpg\n");
}

}  // namespace
