// make_favicons: draws the icon sheet "favicons.jpg", 320 icons of 16 x 16
// in 5 rows of 64, whose average colours after JPEG encoding and decoding are
// spread over the RGB cube; or makes a sheet in the same layout from a folder
// of the user's own images. Then measures the written file as the program
// will: decoded by the icon sheet loader, averaged by the mosaic engine.
//
//   make_favicons [OUTPUT]                 writes OUTPUT (default favicons.jpg)
//   make_favicons --from DIR [--out FILE]  a sheet of the images in DIR (default favicons.jpg)
//   make_favicons --measure FILE           only measures an existing sheet
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mosaic/mosaic.h"
#include "coverage.h"
#include "folder_sheet.h"
#include "image/image_table.h"
#include "image/jpeg_loader.h"
#include "sheet_codec.h"
#include "sheet_design.h"
#include "sheet_palette.h"
#include "targets.h"

namespace {

constexpr int kRounds = 60;
constexpr char kUsage[] =
    "usage: make_favicons [OUTPUT]\n"
    "       make_favicons --from DIR [--out FILE]\n"
    "       make_favicons --measure FILE\n";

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

// Replaces `path` only once the new file is complete: written beside it
// under a temporary name, flushed to the disk, then renamed over it.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(&temporary[0]);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; a sheet is as readable as any new file.
  const mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += (size_t)n;
  }
  ok = ok && fsync(fd) == 0;
  if (!ok) *why = std::strerror(errno ? errno : EIO);
  if (close(fd) != 0 && ok) ok = false, *why = std::strerror(errno);
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) ok = false, *why = std::strerror(errno);
  if (!ok) unlink(temporary.c_str());
  return ok;
}

int FromFolder(const std::string& folder, const std::string& output) {
  FolderSheet sheet;
  std::string error;
  const bool made = MakeFolderSheet(folder, output, &sheet, &error);
  for (const std::string& line : sheet.skipped) std::fprintf(stderr, "make_favicons: skipped %s\n", line.c_str());
  if (!made) {
    std::fprintf(stderr, "make_favicons: %s\n", error.c_str());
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

  std::string why;
  if (!WriteWhole(output, sheet.jpeg, &why)) {
    std::fprintf(stderr, "make_favicons: can't write \"%s\": %s\n", output.c_str(), why.c_str());
    return 1;
  }
  std::printf("wrote %s: %zu bytes\n", output.c_str(), sheet.jpeg.size());
  Measure(output.c_str(), nullptr);

  std::vector<IconPlan> plans;
  int rounds, off_target;
  double faintest;
  PrintCoverage("the shipped sheet, for comparison: ",
                PaletteOfSheet(MakeOurSheet(&plans, &rounds, &off_target, &faintest)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--measure") == 0) {
    Measure(argv[2], nullptr);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--from") == 0) {
    if (argc == 3) return FromFolder(argv[2], "favicons.jpg");
    if (argc == 5 && std::strcmp(argv[3], "--out") == 0) return FromFolder(argv[2], argv[4]);
  }
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  const char* output = argc == 2 ? argv[1] : "favicons.jpg";

  std::vector<IconPlan> plans;
  int rounds, off_target;
  double faintest;
  std::vector<uint8_t> jpeg = MakeOurSheet(&plans, &rounds, &off_target, &faintest);
  std::string why;
  if (!WriteWhole(output, jpeg, &why)) {
    std::fprintf(stderr, "can't write \"%s\": %s\n", output, why.c_str());
    return 1;
  }
  std::printf("wrote %s: %zu bytes, averages fitted in %d rounds\n", output, jpeg.size(), rounds);
  if (off_target)
    std::printf("warning: %d icons still off target after %d rounds\n", off_target, rounds);
  std::printf("least contrast between tile and drawing: %.0f (luma, 0 to 255)\n", faintest);
  Measure(output, &plans);
  return 0;
}
