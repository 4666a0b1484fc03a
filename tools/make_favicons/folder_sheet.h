// A sheet in the program's layout made from a folder of the user's own
// images: every image read as an icon, measured as the program will measure
// it, icons of an average already taken left out, then the 319 that spread
// best over the colour cube (or all of them, repeated, when there are fewer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "icon_reader.h"
#include "targets.h"

struct FolderIcon {
  std::string path;  // below the folder, for instance "sub/site.ico"
  IconTile tile;
  Rgb average;       // after the JPEG round trip, rounded down as the program does
};

struct FolderSheet {
  std::vector<std::string> skipped;  // "path: why", one per entry that gives no icon, in path order
  std::vector<FolderIcon> icons;     // every image read, in the order of their paths
  int distinct = 0;                  // icons of an average not taken by an earlier one
  std::vector<int> chosen;           // indices into `icons`, in the order of the choice
  int placed[kIconCount] = {};       // icon on each sheet place 1 to 319 (index into `icons`); 0 is our mark
  std::vector<uint8_t> jpeg;         // the sheet file
};

// Files are taken in byte order of their paths, subfolders included, hidden
// ones (".name") and `leaveOut` (a path, the output file) not; links to
// folders are not followed. Every other entry that gives no icon (a link to
// a folder or to nothing, a pipe, a device, a file that cannot be read) is
// in `skipped` with its reason. False with one line in `error` when the
// folder cannot be read or holds no usable image.
bool MakeFolderSheet(const std::string& folder, const std::string& leaveOut, FolderSheet* sheet,
                     std::string* error);
