#include "ico_entry.h"

#include <cstring>

namespace {

constexpr size_t kHeaderSize = 6, kEntrySize = 16;
const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

unsigned Le16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

// The order of preference for a 16 x 16 icon; smaller is better.
struct Rank {
  int tooSmall;  // 0: at least 16, 1: smaller
  int size;      // growing away from 16 either way
  int bits;      // negated: more is better
  bool operator<(const Rank& o) const {
    if (tooSmall != o.tooSmall) return tooSmall < o.tooSmall;
    if (size != o.size) return size < o.size;
    return bits < o.bits;
  }
};

Rank RankOf(const IcoEntry& e) {
  const int side = e.width > e.height ? e.width : e.height;
  return side >= 16 ? Rank{0, side, -e.bits} : Rank{1, -side, -e.bits};
}

}  // namespace

std::vector<IcoEntry> ReadIcoDirectory(const uint8_t* data, size_t size) {
  std::vector<IcoEntry> entries;
  if (size < kHeaderSize || Le16(data) != 0) return entries;
  const unsigned type = Le16(data + 2), count = Le16(data + 4);
  if ((type != 1 && type != 2) || count == 0 || size < kHeaderSize + kEntrySize * count) return entries;
  for (unsigned i = 0; i < count; ++i) {
    const uint8_t* d = data + kHeaderSize + kEntrySize * i;
    IcoEntry e;
    e.record = (size_t)(d - data);
    e.width = d[0] ? d[0] : 256;
    e.height = d[1] ? d[1] : 256;
    e.bits = (int)Le16(d + 6);
    e.size = Le32(d + 8);
    e.offset = Le32(d + 12);
    if (e.offset < kHeaderSize + kEntrySize * count || e.offset > size || e.size > size - e.offset ||
        e.size < 8) {
      entries.clear();  // a damaged directory: let the loader have the file as it is
      return entries;
    }
    const uint8_t* picture = data + e.offset;
    e.png = std::memcmp(picture, kPngSignature, 8) == 0;
    if (e.png)
      e.bits = 32;
    else if (e.bits == 0 && e.size >= 16 && Le32(picture) >= 16)
      e.bits = (int)Le16(picture + 14);  // the bitmap header's own bit count
    entries.push_back(e);
  }
  return entries;
}

int BestIcoEntry(const std::vector<IcoEntry>& entries) {
  int best = -1;
  for (size_t i = 0; i < entries.size(); ++i)
    if (best < 0 || RankOf(entries[i]) < RankOf(entries[best])) best = (int)i;
  return best;
}

std::vector<uint8_t> IcoEntryFile(const uint8_t* data, const IcoEntry& entry) {
  const uint8_t* picture = data + entry.offset;
  if (entry.png) return std::vector<uint8_t>(picture, picture + entry.size);
  // The original header (icon or cursor) with a count of one, the entry's
  // own directory record with the new place of its data, then the data.
  std::vector<uint8_t> file(data, data + kHeaderSize);
  file[4] = 1;
  file[5] = 0;
  file.insert(file.end(), data + entry.record, data + entry.record + kEntrySize);
  for (int b = 0; b < 4; ++b) file[kHeaderSize + 12 + b] = (uint8_t)((kHeaderSize + kEntrySize) >> (8 * b));
  file.insert(file.end(), picture, picture + entry.size);
  return file;
}
