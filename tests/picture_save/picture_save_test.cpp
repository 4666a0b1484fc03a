// Saving a picture: the PNG holds exactly the picture's colours, the file
// gets the first free name of the moment, the folder is the user's pictures
// folder, and a file that cannot be written is said in one line and leaves
// nothing behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "../support/picture_home.h"
#include "image/picture_save.h"
#include "image/png_writer.h"

namespace {

// 2026-12-24 10:00:00 UTC.
constexpr time_t kChristmasEve = 1798106400;

// Distinct channels across rows and columns, and a fourth byte that must not
// reach the file.
std::vector<Pixel32> Picture(int width, int height) {
  std::vector<Pixel32> p((size_t)width * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p[(size_t)y * width + x] = (uint32_t)((x * 7 + y) & 0xFF) << 24 | (uint32_t)((x * 3 + y) & 0xFF) << 16 |
                                 (uint32_t)((x ^ y) & 0xFF) << 8 | (uint32_t)((x + y * 5 + 7) & 0xFF);
  return p;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PictureSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    home = PrivateHome();
    SetPicturesSetting("");
    char pattern[] = "/tmp/mozeria-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

  std::string home, folder;
  std::vector<Pixel32> picture = Picture(640, 480);
};

TEST_F(PictureSaveTest, PngHoldsTheColoursOfEveryPixelWithoutTheFourthByte) {
  const int sizes[][2] = {{640, 480}, {1, 1}, {7, 3}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
    const std::vector<Pixel32> p = Picture(size[0], size[1]);
    const std::string path = folder + "/p.png";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(WritePngFile(file, p.data(), size[0], size[1]));
    std::fclose(file);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.format, (png_uint_32)PNG_FORMAT_RGB) << "8-bit colour, no alpha";
    png_image_free(&image);
    int width, height;
    const std::vector<Pixel32> read = ReadPng(path, &width, &height);
    EXPECT_EQ(width, size[0]);
    EXPECT_EQ(height, size[1]);
    ASSERT_EQ(read.size(), p.size());
    for (size_t i = 0; i < p.size(); ++i) ASSERT_EQ(read[i], p[i] & 0xFFFFFF) << "pixel " << i;
  }
}

TEST_F(PictureSaveTest, PngWriterReportsWhyItFailed) {
  struct Case {
    const char* what;
    const char* path;  // opened as `mode`; null: no stream
    const char* mode;
    int width, height;
    bool pixels;
    int error;
  } cases[] = {
      {"disk full", "/dev/full", "wb", 640, 480, true, ENOSPC},
      {"stream open for reading only", "/dev/null", "rb", 640, 480, true, EBADF},
      {"no pixels", "/dev/null", "wb", 640, 480, false, EINVAL},
      {"no width", "/dev/null", "wb", 0, 480, true, EINVAL},
      {"negative height", "/dev/null", "wb", 640, -1, true, EINVAL},
  };
  for (const Case& c : cases) {
    FILE* file = std::fopen(c.path, c.mode);
    ASSERT_NE(file, nullptr) << c.what;
    errno = 0;
    EXPECT_FALSE(WritePngFile(file, c.pixels ? picture.data() : nullptr, c.width, c.height)) << c.what;
    EXPECT_EQ(errno, c.error) << c.what;
    std::fclose(file);
  }
}

TEST_F(PictureSaveTest, NameIsTheLocalTimeAndANumberWhenTaken) {
  EXPECT_EQ(PictureFileName(kChristmasEve, 1), "Mozeria 2026-12-24 10-00-00.png");
  EXPECT_EQ(PictureFileName(kChristmasEve, 2), "Mozeria 2026-12-24 10-00-00 (2).png");
  EXPECT_EQ(PictureFileName(kChristmasEve + 3661, 12), "Mozeria 2026-12-24 11-01-01 (12).png");
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  EXPECT_EQ(PictureFileName(kChristmasEve, 1), "Mozeria 2026-12-24 11-00-00.png") << "local time";

  const std::string base = "Mozeria 2026-12-24 11-00-00";
  struct Case {
    std::vector<std::string> existing;
    std::string written;
  } cases[] = {
      {{}, base + ".png"},
      {{base + ".png"}, base + " (2).png"},
      {{base + ".png", base + " (2).png"}, base + " (3).png"},
      {{base + " (2).png"}, base + ".png"},  // the first free name
  };
  for (const Case& c : cases) {
    std::system(("rm -rf '" + folder + "'/*").c_str());
    for (const std::string& name : c.existing) std::ofstream(folder + "/" + name) << "keep";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ImageSavePictureIn(folder, picture.data(), 640, 480, kChristmasEve)) << c.written;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Mozeria: saved the picture as \"" + folder + "/" + c.written + "\"\n");
    for (const std::string& name : c.existing)
      EXPECT_EQ(ReadText(folder + "/" + name), "keep") << name << " was overwritten";
    EXPECT_EQ(SavedPictures(folder).size(), c.existing.size() + 1);
    int width, height;
    EXPECT_EQ(ReadPng(folder + "/" + c.written, &width, &height).size(), picture.size()) << c.written;
  }
}

// The setting is read at every save, "$HOME" means the home folder, and a
// folder that does not exist yet is made.
TEST_F(PictureSaveTest, FolderIsTheUsersPicturesFolderOrHome) {
  struct Case {
    std::string setting;
    std::string folder;
  } cases[] = {
      {"", home},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", home + "/Bilder"},
      {"XDG_PICTURES_DIR=\"$HOME/\"", home},  // the user has none
      {"XDG_PICTURES_DIR=\"" + folder + "/made/for/this\"", folder + "/made/for/this"},
  };
  for (const Case& c : cases) {
    SetPicturesSetting(c.setting);
    EXPECT_EQ(PictureFolder(), c.folder) << c.setting;
  }
  SetPicturesSetting("XDG_PICTURES_DIR=\"" + folder + "/made/for/this\"");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(ImageSavePicture(picture.data(), 640, 480));
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_EQ(SavedPictures(folder + "/made/for/this").size(), 1u);
  EXPECT_EQ(said, "Mozeria: saved the picture as \"" + folder + "/made/for/this/" +
                      SavedPictures(folder + "/made/for/this")[0] + "\"\n");
}

// Tests run as root, for whom a folder without write permission is still
// writable, so each failure is made another way: a folder that would have
// to be made under a regular file, a folder where no file can be made
// (/proc), a file-size limit standing in for a full disk part-way
// through the file, and a link to a folder that is not there (a disk not
// mounted), which is said as such and not made.
TEST_F(PictureSaveTest, PictureThatCannotBeWrittenIsSaidAndLeavesNothing) {
  std::ofstream(folder + "/a file") << "not a folder";
  ASSERT_EQ(symlink("nowhere", (folder + "/gone").c_str()), 0);
  struct Case {
    std::string folder;
    bool sizeLimit;
    std::string said;
  } cases[] = {
      {folder + "/a file/Pictures", false,
       "Mozeria: can't save the picture in \"" + folder + "/a file/Pictures\": Not a directory\n"},
      {"/proc", false, "Mozeria: can't save the picture as \"/proc/" +
                           PictureFileName(kChristmasEve, 1) + "\": No such file or directory\n"},
      {folder, true, "Mozeria: can't save the picture as \"" + folder + "/" +
                         PictureFileName(kChristmasEve, 1) + "\": File too large\n"},
      {folder + "/gone", false, "Mozeria: can't save the picture in \"" + folder + "/gone\": it is a link to \"" +
                                    folder + "/nowhere\", which does not exist\n"},
      {folder + "/gone/Pictures", false, "Mozeria: can't save the picture in \"" + folder + "/gone/Pictures\": \"" +
                                             folder + "/gone\" is a link to \"" + folder +
                                             "/nowhere\", which does not exist\n"},
  };
  for (const Case& c : cases) {
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    if (c.sizeLimit) {
      signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending us
      struct rlimit small = old;
      small.rlim_cur = 1000;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const bool saved = ImageSavePictureIn(c.folder, picture.data(), 640, 480, kChristmasEve);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved) << c.folder;
    EXPECT_EQ(err, c.said);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(SavedPictures(c.folder).empty()) << "a half-written file stayed in " << c.folder;
  }
  // Nothing else either: no temporary, hidden or not, and no folder made
  // where the link points.
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* e = readdir(dir))
      if (e->d_name[0] != '.' || (e->d_name[1] != 0 && std::string(e->d_name) != "..")) names.push_back(e->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a file", "gone"}));
}

}  // namespace
