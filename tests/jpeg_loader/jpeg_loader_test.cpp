// The icon sheet loader against small files made here: what reaches the slot,
// and for every failure the exact line on standard error and the exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/address_space_limit.h"
#include "image/image_table.h"
#include "image/jpeg_loader.h"
#include "jpeg_fixture.h"
#include "sim/sim.h"

// The loader's allocation failure is a null from malloc; under AddressSanitizer
// that needs allocator_may_return_null, or the sanitizer ends the process itself.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

using testing::Eq;
using testing::ExitedWithCode;

// Six flat 8 x 8 blocks, 16 wide and 24 high: each block codes exactly at
// quality 100 in RGB, so every decoded pixel is known. Block (bx, by) of the
// picture has colour kBlocks[by][bx].
constexpr uint8_t kBlocks[3][2][3] = {
    {{250, 10, 60}, {20, 200, 90}},
    {{40, 70, 230}, {128, 128, 0}},
    {{0, 255, 255}, {90, 30, 160}},
};

std::vector<uint8_t> BlockPicture(int components) {
  std::vector<uint8_t> samples;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 16; ++x)
      for (int c = 0; c < components; ++c) samples.push_back(kBlocks[y / 8][x / 8][c % 3]);
  return samples;
}

Pixel32 Word(const uint8_t* rgb) {
  return 0xFF000000u | (Pixel32)rgb[0] << 16 | (Pixel32)rgb[1] << 8 | (Pixel32)rgb[2];
}

// Holds the process to 1 GiB more address space than it already has, then
// loads: a buffer of several GiB cannot be had whatever the machine's memory.
void LoadWithLittleAddressSpace(const char* path) {
  long pages = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm || std::fscanf(statm, "%ld", &pages) != 1) std::exit(3);
  std::fclose(statm);
  struct rlimit address_space;
  address_space.rlim_cur = address_space.rlim_max =
      (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + (rlim_t(1) << 30);
  if (setrlimit(RLIMIT_AS, &address_space) != 0) std::exit(3);
  ImageSlotLoadJpeg(path, 2);
}

class JpegLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "jpeg_loader_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ImageTableReset();
  }
  void TearDown() override {
    for (int i = 0; i < kImageSlotCount; ++i) ImageSlotFree(i);
    std::filesystem::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir_ + "/" + name;
    WriteBytes(path, bytes);
    return path;
  }
  std::string dir_;
};

TEST_F(JpegLoaderTest, OnePixelBecomesOneWordWithFourthByteFF) {
  const uint8_t rgb[3] = {200, 40, 90};
  std::string path =
      Write("one.jpg", EncodeJpeg({1, 1, 3, JCS_RGB, JCS_RGB, false, 100}, {rgb, rgb + 3}));
  ImageSlotLoadJpeg(path.c_str(), 2);
  ASSERT_FALSE(ImageSlotIsEmpty(2));
  EXPECT_EQ(ImageTable[2].width, 1);
  EXPECT_EQ(ImageTable[2].height, 1);
  EXPECT_EQ(ImageTable[2].pixels[0], 0xFFC8285Au);
}

// Top-left file pixel is slot pixel 0, the file's bottom row the slot's last
// row, columns in file order, red/green/blue in bits 16/8/0.
TEST_F(JpegLoaderTest, SlotIsTopDownInFileOrder) {
  std::string path =
      Write("blocks.jpg", EncodeJpeg({16, 24, 3, JCS_RGB, JCS_RGB, false, 100}, BlockPicture(3)));
  ImageSlotLoadJpeg(path.c_str(), 2);
  const ImageSlot& slot = ImageTable[2];
  ASSERT_EQ(slot.width, 16);
  ASSERT_EQ(slot.height, 24);
  EXPECT_EQ(slot.pixels[0], Word(kBlocks[0][0]));
  EXPECT_EQ(slot.pixels[23 * 16], Word(kBlocks[2][0]));
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(slot.pixels[y * 16 + x], Word(kBlocks[y / 8][x / 8])) << x << "," << y;
}

// The buffer handed out is bottom-up: the file's top scanline is its last row.
TEST_F(JpegLoaderTest, ReadJpegFileBufferIsBottomUp) {
  std::string path =
      Write("blocks.jpg", EncodeJpeg({16, 24, 3, JCS_RGB, JCS_RGB, false, 100}, BlockPicture(3)));
  int32_t width = 0, height = 0;
  uint8_t* rgb = nullptr;
  ReadJpegFile(path.c_str(), &width, &height, &rgb);
  ASSERT_EQ(width, 16);
  ASSERT_EQ(height, 24);
  for (int i = 0; i < 24; ++i)
    for (int x = 0; x < 16; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(rgb[(i * 16 + x) * 3 + c], kBlocks[(23 - i) / 8][x / 8][c]) << x << "," << i;
  std::free(rgb);
}

TEST_F(JpegLoaderTest, GreyscaleExpandsToEqualChannels) {
  std::vector<uint8_t> grey = BlockPicture(1);
  std::string path =
      Write("grey.jpg", EncodeJpeg({16, 24, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, false, 100}, grey));
  ImageSlotLoadJpeg(path.c_str(), 2);
  const ImageSlot& slot = ImageTable[2];
  ASSERT_EQ(slot.width, 16);
  ASSERT_EQ(slot.height, 24);
  for (int i = 0; i < 16 * 24; ++i)
    ASSERT_EQ(slot.pixels[i], 0xFF000000u | grey[i] * 0x010101u) << i;
}

TEST_F(JpegLoaderTest, LoadingIntoAnOccupiedSlotReplacesIt) {
  ImageSlotAllocate(2, 640, 480);
  for (int i = 0; i < 640 * 480; ++i) ImageTable[2].pixels[i] = 0x12345678;
  const uint8_t rgb[3] = {1, 2, 3};
  std::string one =
      Write("one.jpg", EncodeJpeg({1, 1, 3, JCS_RGB, JCS_RGB, false, 100}, {rgb, rgb + 3}));
  std::string blocks =
      Write("blocks.jpg", EncodeJpeg({16, 24, 3, JCS_RGB, JCS_RGB, false, 100}, BlockPicture(3)));
  ImageSlotLoadJpeg(one.c_str(), 2);
  EXPECT_EQ(ImageTable[2].width, 1);
  EXPECT_EQ(ImageTable[2].height, 1);
  EXPECT_EQ(ImageTable[2].pixels[0], 0xFF010203u);
  ImageSlotLoadJpeg(blocks.c_str(), 2);
  EXPECT_EQ(ImageTable[2].width, 16);
  EXPECT_EQ(ImageTable[2].height, 24);
  EXPECT_EQ(ImageTable[2].pixels[16 * 24 - 1], Word(kBlocks[2][1]));
}

// A progressive file cut after its first scan: the library warns once, makes
// up the rest, and every row still arrives, holding the first scan's colour.
TEST_F(JpegLoaderTest, TruncatedProgressiveFileWarnsOnceAndLoads) {
  const uint8_t rgb[3] = {180, 90, 40};
  std::vector<uint8_t> flat;
  for (int i = 0; i < 16 * 24; ++i) flat.insert(flat.end(), rgb, rgb + 3);
  std::vector<uint8_t> bytes = EncodeJpeg({16, 24, 3, JCS_RGB, JCS_RGB, true, 100}, flat);
  long second_scan = FindMarker(bytes, 0xDA, 1);
  ASSERT_GT(second_scan, 0);
  bytes.resize(second_scan);
  std::string path = Write("cut.jpg", bytes);
  EXPECT_EXIT(
      {
        ImageSlotLoadJpeg(path.c_str(), 2);
        std::exit(0);
      },
      ExitedWithCode(0), Eq("Premature end of JPEG file\n"));

  ImageSlotLoadJpeg(path.c_str(), 2);
  const ImageSlot& slot = ImageTable[2];
  ASSERT_EQ(slot.width, 16);
  ASSERT_EQ(slot.height, 24);
  for (int i = 0; i < 16 * 24; ++i) ASSERT_EQ(slot.pixels[i], Word(rgb)) << i;
}

TEST_F(JpegLoaderTest, MissingSheetNamesTheFile) {
  EXPECT_EXIT(
      {
        if (chdir(dir_.c_str()) != 0) std::exit(3);
        ImageSlotLoadJpeg("favicons.jpg", 2);
      },
      ExitedWithCode(1), Eq("can't open \"favicons.jpg\" for reading\n"));
  std::string path = dir_ + "/no/such/dir.jpg";
  EXPECT_EXIT(ImageSlotLoadJpeg(path.c_str(), 2), ExitedWithCode(1),
              Eq("can't open \"" + path + "\" for reading\n"));
}

// Only a regular file is read, reached directly or through symbolic links;
// anything else is refused like a missing file, without blocking. Each load
// runs in a child with an alarm, so a loader that blocks fails within
// seconds instead of hanging the test.
TEST_F(JpegLoaderTest, OnlyRegularFilesAreRead) {
  const std::string sheet =
      Write("blocks.jpg", EncodeJpeg({16, 24, 3, JCS_RGB, JCS_RGB, false, 100}, BlockPicture(3)));
  const std::string fifo = dir_ + "/fifo.jpg", folder = dir_ + "/folder.jpg",
                    link = dir_ + "/link.jpg", dangling = dir_ + "/dangling.jpg",
                    loop = dir_ + "/loop.jpg", loopBack = dir_ + "/loop-back.jpg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(symlink(sheet.c_str(), link.c_str()), 0);
  ASSERT_EQ(symlink((dir_ + "/no-such.jpg").c_str(), dangling.c_str()), 0);
  ASSERT_EQ(symlink(loopBack.c_str(), loop.c_str()), 0);
  ASSERT_EQ(symlink(loop.c_str(), loopBack.c_str()), 0);
  struct Case {
    const char* name;
    std::string path;
    bool loads;
  } cases[] = {
      {"a FIFO without a writer", fifo, false},
      {"a directory", folder, false},
      {"a device", "/dev/zero", false},
      {"a link to the sheet", link, true},
      {"a dangling link", dangling, false},
      {"a loop of links", loop, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          alarm(5);
          ImageSlotLoadJpeg(c.path.c_str(), 2);
          std::exit(ImageTable[2].width == 16 && ImageTable[2].height == 24 ? 0 : 2);
        },
        ExitedWithCode(c.loads ? 0 : 1),
        Eq(c.loads ? "" : "can't open \"" + c.path + "\" for reading\n"));
  }
}

// Fatal errors of the library: its own message and a line end, status 1.
TEST_F(JpegLoaderTest, LibraryErrorsEndTheProcessWithTheLibrarysMessage) {
  std::vector<uint8_t> good =
      EncodeJpeg({16, 24, 3, JCS_RGB, JCS_YCbCr, false, 90}, BlockPicture(3));
  std::vector<uint8_t> before_scan(good.begin(), good.begin() + FindMarker(good, 0xDA, 0));
  std::vector<uint8_t> twelve_bit = good;
  twelve_bit[FindMarker(good, 0xC0, 0) + 4] = 12;  // sample precision
  const std::string text = "GIF89a, not a JPEG";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"empty", {}, "Empty input file\n"},
      {"not a JPEG", {text.begin(), text.end()}, "Not a JPEG file: starts with 0x47 0x49\n"},
      {"CMYK", EncodeJpeg({16, 24, 4, JCS_CMYK, JCS_CMYK, false, 90}, BlockPicture(4)),
       "Unsupported color conversion request\n"},
      // The end of the file is a warning first, then the missing scan an error.
      {"ends before its first scan", before_scan,
       "Premature end of JPEG file\nInvalid JPEG file structure: missing SOS marker\n"},
      {"12-bit samples", twelve_bit, "Unsupported JPEG data precision 12\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Write("bad.jpg", c.bytes);
    EXPECT_EXIT(ImageSlotLoadJpeg(path.c_str(), 2), ExitedWithCode(1), Eq(c.message));
  }
}

// The library's standard handler writes its message and calls exit(1);
// that exit is taken over at once: the message stays exactly as the library
// wrote it, is marked as the fatal line, and the process ends through
// ExitProcess(1) before any exit handler or static destructor runs (the
// camera's threads may be inside their library). The loader's own lines end
// the same way.
bool armed = false;
struct Noisy {
  ~Noisy() {
    if (armed) std::fputs("[static destructor]\n", stderr);
  }
} noisy;

TEST_F(JpegLoaderTest, FatalErrorsAreMarkedAndEndAtOnce) {
  std::vector<uint8_t> good =
      EncodeJpeg({16, 24, 3, JCS_RGB, JCS_YCbCr, false, 90}, BlockPicture(3));
  std::vector<uint8_t> before_scan(good.begin(), good.begin() + FindMarker(good, 0xDA, 0));
  const std::string text = "GIF89a, not a JPEG";
  const std::string missing = dir_ + "/missing.jpg";
  struct Case {
    const char* name;
    std::string path;
    std::string said, marked;
  } cases[] = {
      {"not a JPEG", Write("gif.jpg", {text.begin(), text.end()}),
       "Not a JPEG file: starts with 0x47 0x49\n", "Not a JPEG file: starts with 0x47 0x49"},
      // The warning is written but the error is the fatal line.
      {"ends before its first scan", Write("cut.jpg", before_scan),
       "Premature end of JPEG file\nInvalid JPEG file structure: missing SOS marker\n",
       "Invalid JPEG file structure: missing SOS marker"},
      {"missing", missing, "can't open \"" + missing + "\" for reading\n",
       "can't open \"" + missing + "\" for reading"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          armed = true;
          std::atexit([] { std::fputs("[exit handler]\n", stderr); });
          sim::SetExitHook([](unsigned code) {
            std::fprintf(stderr, "[ExitProcess(%u), marked: %s]\n", code, sim::FatalLine());
          });
          ImageSlotLoadJpeg(c.path.c_str(), 2);
        },
        ExitedWithCode(1), Eq(c.said + "[ExitProcess(1), marked: " + c.marked + "]\n"));
  }
}

// Headers the library accepts whose byte count does not fit 32 bits: the
// count is computed in 64 bits, and with the process held to 1 GiB more
// address space than it has, it cannot be allocated. The true count is
// printed; a wrapped count would have given a small buffer and an overrun.
TEST_F(JpegLoaderTest, ByteCountBeyond32BitsIsAnAllocationFailure) {
  if (!AddressSpaceLimitHolds())
    GTEST_SKIP() << "the address-space limit is not held here (qemu's user mode keeps it off the "
                    "program): the counts would be allocated and filled";
  struct Case {
    uint16_t width, height;
    const char* message;
  } cases[] = {
      {65500, 65500, "Couldn't allocate 12870750000 bytes for image data\n"},  // wraps negative
      {65500, 21863, "Couldn't allocate 4296079500 bytes for image data\n"},   // wraps to 1112204
  };
  std::vector<uint8_t> bytes =
      EncodeJpeg({16, 16, 3, JCS_RGB, JCS_YCbCr, false, 90}, std::vector<uint8_t>(16 * 16 * 3, 99));
  long sof = FindMarker(bytes, 0xC0, 0);
  ASSERT_GT(sof, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    bytes[sof + 5] = c.height >> 8;
    bytes[sof + 6] = c.height & 0xFF;
    bytes[sof + 7] = c.width >> 8;
    bytes[sof + 8] = c.width & 0xFF;
    std::string path = Write("huge.jpg", bytes);
    EXPECT_EXIT(LoadWithLittleAddressSpace(path.c_str()), ExitedWithCode(1), Eq(c.message));
  }
}

}  // namespace
