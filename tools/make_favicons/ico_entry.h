// Picking one picture out of a Windows icon file: the entry that makes the
// best 16 x 16 icon. gdk-pixbuf's own icon loader always takes the largest
// entry and cannot read the PNG entries that most icon files carry today.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct IcoEntry {
  int width, height;  // from the directory; 0 there means 256
  int bits;           // bits per pixel: the directory's, else the picture's own; PNG counts as 32
  bool png;           // the entry's data is a PNG file
  size_t offset, size;  // the entry's data in the file
  size_t record;        // its directory record in the file
};

// The entries of an icon (or cursor) file; empty when `data` is not one or
// its directory points outside the file.
std::vector<IcoEntry> ReadIcoDirectory(const uint8_t* data, size_t size);

// The index of the entry for a 16 x 16 icon: 16 x 16 itself if there is one,
// else the smallest larger one, else the largest; more bits win among equal
// sizes, then the earlier entry. -1 for no entries.
int BestIcoEntry(const std::vector<IcoEntry>& entries);

// That entry alone, as a file an image loader reads: its PNG data as it is,
// or an icon file of one entry.
std::vector<uint8_t> IcoEntryFile(const uint8_t* data, const IcoEntry& entry);
