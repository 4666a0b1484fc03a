// mozeria-make-sheet: draws the icon sheet "favicons.jpg", 320 icons of
// 16 x 16 in 5 rows of 64, whose average colours after JPEG encoding and
// decoding are spread over the RGB cube; or makes a sheet in the same layout
// from a folder of the user's own images. Then measures the written file as
// the program will: decoded by the icon sheet loader, averaged by the mosaic
// engine. The usage text below is also its man page (help2man).
#include <glib.h>
#include <signal.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mosaic/mosaic.h"
#include "coverage.h"
#include "files/replace_file.h"
#include "folder_sheet.h"
#include "image/image_table.h"
#include "image/jpeg_loader.h"
#include "sheet_codec.h"
#include "sheet_design.h"
#include "sheet_palette.h"
#include "targets.h"

namespace {

constexpr int kRounds = 60;
constexpr char kName[] = "mozeria-make-sheet";
constexpr char kUsage[] =
    "Usage: mozeria-make-sheet [--out FILE]\n"
    "  or:  mozeria-make-sheet --from FOLDER [--out FILE]\n"
    "  or:  mozeria-make-sheet --measure FILE\n"
    "Make an icon sheet for Mozeria, or measure one.\n"
    "\n"
    "Without --from it draws Mozeria's own sheet, the one Mozeria ships, from\n"
    "nothing but its code. With --from it makes a sheet of the images in FOLDER\n"
    "and its subfolders (PNG, ICO, GIF, JPEG, BMP, SVG and whatever else\n"
    "gdk-pixbuf reads): each becomes a 16 x 16 icon, and of more than 319 those\n"
    "that spread best over the colours are chosen. Either way it then measures\n"
    "the written sheet as Mozeria will: the worst and the mean distance from a\n"
    "grid of colours to the nearest icon (the shipped sheet: 33.6 and 18.3).\n"
    "\n"
    "Options:\n"
    "  --from FOLDER    make the sheet of the images in FOLDER\n"
    "  --out FILE       write the sheet to FILE; by default to the user's own\n"
    "                   sheet, where Mozeria looks for one (see FILES), its\n"
    "                   folder made if missing\n"
    "  --measure FILE   only measure the sheet FILE\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Writing:\n"
    "  The sheet is written under a hidden temporary name beside FILE and takes\n"
    "  its name only when complete, so a failure (a full disk, say) leaves the\n"
    "  old FILE as it was and nothing else behind. A link is written through to\n"
    "  the file it names. FILE must be a regular file or not exist yet: a folder,\n"
    "  a device, a pipe, a link to nothing or a read-only file is refused.\n"
    "\n"
    "Reading a folder:\n"
    "  In FOLDER, hidden names and the output file are left out; links to\n"
    "  folders are not followed. Everything else that gives no icon is skipped\n"
    "  with one line on standard error saying why: a link to a folder or to\n"
    "  nothing, a pipe, a device, a file larger than 64 MB, a picture larger than\n"
    "  4096 x 4096, a file cut short, or one that is not an image.\n"
    "\n"
    "Exit status:\n"
    "  0                the sheet was written (or measured)\n"
    "  1                it could not be; one line on standard error says why\n"
    "  2                the command line is wrong\n"
    "\n"
    "Files:\n"
    "  $XDG_DATA_HOME/mozeria/favicons.jpg\n"
    "                   the user's own icon sheet, the default FILE\n"
    "                   (~/.local/share/mozeria/favicons.jpg when XDG_DATA_HOME\n"
    "                   is not set)\n";
constexpr char kVersion[] =
    "mozeria-make-sheet " MOZERIA_VERSION "\n"
    "Copyright (c) 2026 The Mozeria developers.\n"
    "License: MIT <https://opensource.org/licenses/MIT>.\n";

// Each channel's decoded sum over the icon's 256 pixels.
void IconSums(const std::vector<uint8_t>& rgb, int n, long sums[3]) {
  int left = kIconSize * (n % kIconsPerRow), top = kIconSize * (n / kIconsPerRow);
  sums[0] = sums[1] = sums[2] = 0;
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x)
      for (int c = 0; c < 3; ++c) sums[c] += rgb[((size_t)(top + y) * kSheetStride + left + x) * 3 + c];
}

// Encodes, decodes and moves the tile colour of each icon whose average
// missed its target (a channel's sum must lie in 256 * target to
// 256 * target + 255) by the amount missed, until every icon is on target.
// The response is not smooth: a flat tile's colour comes back from the
// colour transform with the same rounding error in every pixel, so each
// miss is aimed at the middle of the range and icons on target stay put.
// Returns the file's bytes.
std::vector<uint8_t> FitAverages(std::vector<IconPlan>* plans, int* rounds, int* off_target) {
  std::vector<uint8_t> jpeg;
  for (*rounds = 1;; ++*rounds) {
    jpeg = EncodeSheet(RenderSheet(*plans), kSheetStride, kSheetMinHeight, kSheetQuality);
    int width, height;
    std::vector<uint8_t> decoded = DecodeSheet(jpeg, &width, &height);
    *off_target = 0;
    for (int n = 1; n < kIconCount; ++n) {
      IconPlan& plan = (*plans)[n];
      const int target[3] = {plan.target.r, plan.target.g, plan.target.b};
      long sums[3];
      IconSums(decoded, n, sums);
      double tile_weight = kIconSize * kIconSize * (1 - InkShare(plan.mask));
      bool on_target = true;
      for (int c = 0; c < 3; ++c) {
        if (sums[c] / 256 == target[c]) continue;
        on_target = false;
        // Aim at the middle of the range; steps vary a little from round to
        // round so that no icon can cycle between two misses for ever.
        double miss = 256.0 * target[c] + 127.5 - sums[c];
        plan.tile[c] += miss / tile_weight * (1.0 - 0.15 * (*rounds % 3));
        // A tile that cannot move further: bring the ink closer to the target.
        if (plan.tile[c] < 0 || plan.tile[c] > 255) {
          plan.tile[c] = plan.tile[c] < 0 ? 0 : 255;
          plan.ink[c] += 0.2 * (target[c] - plan.ink[c]);
        }
      }
      if (!on_target) ++*off_target;
    }
    if (*off_target == 0 || *rounds == kRounds) return jpeg;
  }
}

// `prefix` names the sheet when it is not the file just named.
void PrintCoverage(const char* prefix, const IconPalette& palette) {
  const Coverage coverage = MeasureCoverage(palette);
  std::printf("%sdistance from the %d grid colours to the nearest icon (1 to 319): worst %.2f "
              "(at %d,%d,%d), mean %.2f\n",
              prefix, coverage.colours, coverage.worst, coverage.worst_colour.r, coverage.worst_colour.g,
              coverage.worst_colour.b, coverage.mean);
}

// Loads the file with the program's own loader and palette, and prints how
// well it covers the colour cube; with `plans`, also how many icons miss
// their target.
void Measure(const char* path, const std::vector<IconPlan>* plans) {
  ImageTableReset();
  ImageSlotLoadJpeg(path, kSheetSlot);
  CheckIconSheetSize(path);
  BuildIconPalette();
  const IconPalette& palette = MosaicPalette();
  if (plans) {
    int off = 0;
    for (int n = 1; n < kIconCount; ++n) {
      const Rgb& t = (*plans)[n].target;
      off += palette.red[n] != t.r || palette.green[n] != t.g || palette.blue[n] != t.b;
    }
    std::printf("icons whose decoded average misses its target: %d\n", off);
  }
  std::printf("%s: %d x %d pixels\n", path, (int)ImageTable[kSheetSlot].width,
              (int)ImageTable[kSheetSlot].height);
  PrintCoverage("", palette);
  ImageSlotFree(kSheetSlot);
}

// The shipped sheet, drawn from nothing but this tool's code.
std::vector<uint8_t> MakeOurSheet(std::vector<IconPlan>* plans, int* rounds, int* off_target,
                                  double* faintest) {
  std::vector<Rgb> targets = ChooseTargetColours(kIconCount - 1);
  SortForSheet(&targets);
  *plans = PlanSheet(targets);
  *faintest = 1e9;
  for (int n = 1; n < kIconCount; ++n)
    if ((*plans)[n].contrast < *faintest) *faintest = (*plans)[n].contrast;
  return FitAverages(plans, rounds, off_target);
}

// Writes the sheet, whole, in place of `output` (files/replace_file.h).
bool WriteSheet(const std::string& output, const std::vector<uint8_t>& jpeg) {
  std::string why;
  if (ReplaceFile(output, jpeg.data(), jpeg.size(), &why)) return true;
  std::fprintf(stderr, "%s: can't write \"%s\": %s\n", kName, output.c_str(), why.c_str());
  return false;
}

int FromFolder(const std::string& folder, const std::string& output) {
  FolderSheet sheet;
  std::string error;
  const bool made = MakeFolderSheet(folder, output, &sheet, &error);
  for (const std::string& line : sheet.skipped) std::fprintf(stderr, "%s: skipped %s\n", kName, line.c_str());
  if (!made) {
    std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
    return 1;
  }
  const int images = (int)sheet.icons.size(), distinct = sheet.distinct;
  std::printf("read %d images from %s (%zu files skipped)\n", images, folder.c_str(), sheet.skipped.size());
  if (distinct < images)
    std::printf("%d of them have an average colour an earlier one has; each average is kept once\n",
                images - distinct);
  if (distinct > kIconCount - 1)
    std::printf("chose %d of the %d distinct icons, spread over the colour cube (farthest-point choice)\n",
                kIconCount - 1, distinct);
  else if (distinct < kIconCount - 1)
    std::printf("note: only %d distinct icons for the %d places; they are repeated, and the mosaic will "
                "cover colours poorly\n",
                distinct, kIconCount - 1);

  if (!WriteSheet(output, sheet.jpeg)) return 1;
  std::printf("wrote %s: %zu bytes\n", output.c_str(), sheet.jpeg.size());
  Measure(output.c_str(), nullptr);

  std::vector<IconPlan> plans;
  int rounds, off_target;
  double faintest;
  PrintCoverage("the shipped sheet, for comparison: ",
                PaletteOfSheet(MakeOurSheet(&plans, &rounds, &off_target, &faintest)));
  return 0;
}

int DrawOurs(const std::string& output) {
  std::vector<IconPlan> plans;
  int rounds, off_target;
  double faintest;
  std::vector<uint8_t> jpeg = MakeOurSheet(&plans, &rounds, &off_target, &faintest);
  if (!WriteSheet(output, jpeg)) return 1;
  std::printf("wrote %s: %zu bytes, averages fitted in %d rounds\n", output.c_str(), jpeg.size(), rounds);
  if (off_target)
    std::printf("warning: %d icons still off target after %d rounds\n", off_target, rounds);
  std::printf("least contrast between tile and drawing: %.0f (luma, 0 to 255)\n", faintest);
  Measure(output.c_str(), &plans);
  return 0;
}

// The user's own sheet, where the program looks for one; its folder is
// made when missing, private (mode 0700): a user's data is nobody else's.
bool DefaultOutput(std::string* output) {
  const std::string folder = std::string(g_get_user_data_dir()) + "/mozeria";
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    std::fprintf(stderr, "%s: can't make the folder \"%s\": %s\n", kName, folder.c_str(), std::strerror(errno));
    return false;
  }
  *output = folder + "/favicons.jpg";
  return true;
}

// Refuses, before any work, an output that could never be written.
bool CheckOutput(const std::string& output) {
  std::string target, why;
  mode_t mode;
  if (ReplaceTarget(output, &target, &mode, &why)) return true;
  std::fprintf(stderr, "%s: can't write \"%s\": %s\n", kName, output.c_str(), why.c_str());
  return false;
}

int Usage() {
  std::fprintf(stderr, "%s", kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes the write fail (EFBIG), said in one line, instead
  // of ending the tool.
  signal(SIGXFSZ, SIG_IGN);
  const char *from = nullptr, *out = nullptr, *measure = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h" || arg == "--version") {
      std::fputs(arg == "--version" ? kVersion : kUsage, stdout);
      return 0;
    }
    const char** value = arg == "--from" ? &from : arg == "--out" ? &out : arg == "--measure" ? &measure : nullptr;
    if (value) {
      if (*value || i + 1 == argc) return Usage();
      *value = argv[++i];
    } else if (arg[0] != '-' && !out) {
      out = argv[i];  // the older form: the output named alone
    } else {
      return Usage();
    }
  }
  if (measure) {
    if (from || out) return Usage();
    Measure(measure, nullptr);
    return 0;
  }
  std::string output = out ? out : "";
  if (!out && !DefaultOutput(&output)) return 1;
  if (!CheckOutput(output)) return 1;
  return from ? FromFolder(from, output) : DrawOurs(output);
}
