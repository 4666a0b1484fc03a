#include "folder_sheet.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

#include "files/replace_file.h"
#include "sheet_codec.h"
#include "sheet_design.h"
#include "sheet_palette.h"
#include "spread_choice.h"

namespace {

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : "";
}

// Why an entry that is neither a folder nor a regular file gives no icon.
std::string WhyNotAFile(const std::string& full, const struct stat& link) {
  if (S_ISLNK(link.st_mode)) {
    struct stat target;
    if (stat(full.c_str(), &target) == 0)
      return S_ISDIR(target.st_mode) ? "a link to a folder (links to folders are not followed)"
                                     : "a link to something that is not a regular file";
    if (errno != ENOENT) return std::strerror(errno);  // a loop of links, say
    std::string named;
    if (!LinkTarget(full, &named)) return std::strerror(errno);
    return "a link to \"" + named + "\", which does not exist";
  }
  if (S_ISFIFO(link.st_mode)) return "a pipe, not a file";
  if (S_ISSOCK(link.st_mode)) return "a socket, not a file";
  if (S_ISCHR(link.st_mode) || S_ISBLK(link.st_mode)) return "a device, not a file";
  return "not a regular file";
}

// Every regular file below `folder` (paths relative to it), hidden names and
// `leaveOut` left out; every other entry that gives no icon (a link to a
// folder or to nothing, a pipe, a device, a folder that cannot be read or
// that was already walked) is said in `skipped` as "path: why". The folders
// waiting to be read are kept in a list, not on the call stack, so that no
// depth of folders can overflow it.
void ListFiles(const std::string& folder, const std::string& leaveOut, std::vector<std::string>* files,
               std::vector<std::string>* skipped) {
  std::vector<std::string> waiting = {""};  // relative to `folder`; "" is the folder itself
  std::set<std::pair<dev_t, ino_t>> walked;  // a bind mount can make a loop
  while (!waiting.empty()) {
    const std::string below = waiting.back();
    waiting.pop_back();
    const std::string here = below.empty() ? folder : folder + "/" + below;
    struct stat info;
    if (stat(here.c_str(), &info) == 0 && !walked.insert({info.st_dev, info.st_ino}).second) {
      skipped->push_back(below + "/: a folder already read (the folders loop)");
      continue;
    }
    DIR* dir = opendir(here.c_str());
    if (!dir) {
      skipped->push_back(below + "/: " + std::strerror(errno));
      continue;
    }
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(dir);
    for (const std::string& name : names) {
      const std::string path = below.empty() ? name : below + "/" + name;
      const std::string full = folder + "/" + path;
      struct stat link, target;
      if (lstat(full.c_str(), &link) != 0) {
        skipped->push_back(path + ": " + std::strerror(errno));
      } else if (S_ISDIR(link.st_mode)) {
        waiting.push_back(path);
      } else if (stat(full.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
        if (leaveOut.empty() || RealPath(full) != leaveOut) files->push_back(path);
      } else {
        skipped->push_back(path + ": " + WhyNotAFile(full, link));
      }
    }
  }
}

void PutTile(std::vector<uint8_t>* sheet, int n, const IconTile& tile) {
  const int left = kIconSize * (n % kIconsPerRow), top = kIconSize * (n / kIconsPerRow);
  for (int y = 0; y < kIconSize; ++y)
    std::memcpy(&(*sheet)[((size_t)(top + y) * kSheetStride + left) * 3], &tile.rgb[y * kIconSize * 3],
                kIconSize * 3);
}

// Each icon's average as the program will see it: the icons go through the
// encoder and decoder on sheets of their own, 320 at a time. Every 8 x 8
// block of a 4:4:4 sheet lies inside one icon, so an icon comes back the same
// wherever on a sheet it is.
void MeasureAverages(std::vector<FolderIcon>* icons) {
  for (size_t first = 0; first < icons->size(); first += kIconCount) {
    std::vector<uint8_t> page((size_t)kSheetStride * kSheetMinHeight * 3, 0);
    const size_t count = std::min((size_t)kIconCount, icons->size() - first);
    for (size_t k = 0; k < count; ++k) PutTile(&page, (int)k, (*icons)[first + k].tile);
    const IconPalette p = PaletteOfSheet(EncodeSheet(page, kSheetStride, kSheetMinHeight, kSheetQuality));
    for (size_t k = 0; k < count; ++k) (*icons)[first + k].average = {p.red[k], p.green[k], p.blue[k]};
  }
}

int Packed(const Rgb& c) { return c.r << 16 | c.g << 8 | c.b; }

}  // namespace

bool MakeFolderSheet(const std::string& folder, const std::string& leaveOut, FolderSheet* sheet,
                     std::string* error) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) {
    *error = "can't read the folder \"" + folder + "\": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    *error = "\"" + folder + "\" is not a folder";
    return false;
  }
  if (DIR* dir = opendir(folder.c_str())) {
    closedir(dir);
  } else {
    *error = "can't read the folder \"" + folder + "\": " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> files;
  ListFiles(folder, leaveOut.empty() ? "" : RealPath(leaveOut), &files, &sheet->skipped);
  std::sort(files.begin(), files.end());

  for (const std::string& path : files) {
    FolderIcon icon;
    std::string why;
    if (!ReadIconFile(folder + "/" + path, &icon.tile, &why)) {
      sheet->skipped.push_back(path + ": " + why);
      continue;
    }
    icon.path = path;
    sheet->icons.push_back(icon);
  }
  // In path order, whatever order the folders listed their entries in.
  std::sort(sheet->skipped.begin(), sheet->skipped.end());
  if (sheet->icons.empty()) {
    *error = "no usable image in \"" + folder + "\"";
    return false;
  }
  MeasureAverages(&sheet->icons);

  // Only the lowest-numbered of icons with equal averages can ever be
  // chosen by the program, so each average is kept once: the first path's.
  std::vector<int> distinct;
  std::vector<Rgb> colours;
  std::set<int> seen;
  for (size_t i = 0; i < sheet->icons.size(); ++i)
    if (seen.insert(Packed(sheet->icons[i].average)).second) {
      distinct.push_back((int)i);
      colours.push_back(sheet->icons[i].average);
    }
  sheet->distinct = (int)distinct.size();
  for (int k : ChooseSpread(colours, kIconCount - 1)) sheet->chosen.push_back(distinct[k]);

  // On the sheet greys first, then by hue, like the shipped sheet; fewer
  // than 319 are repeated in that order until every place is filled.
  std::vector<Rgb> order;
  for (int i : sheet->chosen) order.push_back(sheet->icons[i].average);
  SortForSheet(&order);
  const int count = (int)order.size();
  for (int n = 1; n < kIconCount; ++n) {
    const Rgb& c = order[(n - 1) % count];
    for (int i : sheet->chosen)
      if (Packed(sheet->icons[i].average) == Packed(c)) sheet->placed[n] = i;
  }

  std::vector<uint8_t> rgb = RenderSheet(PlanSheet({}));  // icon 0: our reserved mark
  for (int n = 1; n < kIconCount; ++n) PutTile(&rgb, n, sheet->icons[sheet->placed[n]].tile);
  sheet->jpeg = EncodeSheet(rgb, kSheetStride, kSheetMinHeight, kSheetQuality);
  return true;
}
