// Where the icon sheet is looked for: the folder list from the XDG
// variables, and which folder's entry is taken.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/sheet_path.h"

namespace {

using Folders = std::vector<std::string>;

TEST(SheetFolders, FollowTheBaseDirectoryRules) {
  struct Case {
    const char* dataHome;
    const char* home;
    const char* dataDirs;
    const char* install;
    Folders expected;
  } cases[] = {
      // Nothing set: the defaults, the install folder among them.
      {nullptr, "/home/u", nullptr, "/usr/share/mozeria",
       {"", "/home/u/.local/share/mozeria", "/usr/local/share/mozeria", "/usr/share/mozeria"}},
      {"", "/home/u/", "", "/usr/share/mozeria/",
       {"", "/home/u/.local/share/mozeria", "/usr/local/share/mozeria", "/usr/share/mozeria"}},
      // XDG_DATA_HOME wins over HOME; a relative one is ignored.
      {"/data", "/home/u", nullptr, "/usr/share/mozeria",
       {"", "/data/mozeria", "/usr/local/share/mozeria", "/usr/share/mozeria"}},
      {"data", "/home/u", nullptr, "/usr/share/mozeria",
       {"", "/home/u/.local/share/mozeria", "/usr/local/share/mozeria", "/usr/share/mozeria"}},
      // No usable home: no user folder.
      {nullptr, nullptr, "/usr/share", "/usr/share/mozeria", {"", "/usr/share/mozeria"}},
      {nullptr, "relative", "/usr/share", "/usr/share/mozeria", {"", "/usr/share/mozeria"}},
      {nullptr, "/", "/usr/share", "/usr/share/mozeria", {"", "/.local/share/mozeria", "/usr/share/mozeria"}},
      // XDG_DATA_DIRS in its order; empty and relative entries skipped,
      // trailing slashes and repeats folded; the install folder last when
      // the list does not have it.
      {"/data", nullptr, "/b/:/a::rel:/b:/", "/opt/m/share/mozeria",
       {"", "/data/mozeria", "/b/mozeria", "/a/mozeria", "/mozeria", "/opt/m/share/mozeria"}},
      {"/data", nullptr, "/data", "/data/mozeria", {"", "/data/mozeria"}},
      {"/data", nullptr, "/x", nullptr, {"", "/data/mozeria", "/x/mozeria"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SheetFolders(c.dataHome, c.home, c.dataDirs, c.install), c.expected)
        << "XDG_DATA_HOME=" << (c.dataHome ? c.dataHome : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)")
        << " XDG_DATA_DIRS=" << (c.dataDirs ? c.dataDirs : "(unset)");
}

class SheetPathTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mozeria-sheet-path-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char* folder : {"start", "home/mozeria", "first/mozeria", "second/mozeria"})
      std::filesystem::create_directories(root_ + "/" + folder);
    ASSERT_EQ(chdir((root_ + "/start").c_str()), 0);
  }
  void TearDown() override {
    if (chdir("/") != 0) std::abort();
    std::filesystem::remove_all(root_);
  }
  Folders Search() const {
    return {"", root_ + "/home/mozeria", root_ + "/first/mozeria", root_ + "/second/mozeria"};
  }
  std::string root_;
};

// Which entry is taken, for sheets (and things in the way) placed in some
// of the folders; "" for none.
TEST_F(SheetPathTest, TheFirstFolderWithTheNameWins) {
  enum Kind { kFile, kFolder, kFifo, kDanglingLink };
  struct Placed {
    const char* folder;
    Kind kind;
  };
  struct Case {
    std::vector<Placed> placed;
    const char* expected;  // under root_, or "favicons.jpg" for the current folder
  } cases[] = {
      {{{"start", kFile}, {"home/mozeria", kFile}, {"second/mozeria", kFile}}, "favicons.jpg"},
      {{{"home/mozeria", kFile}, {"first/mozeria", kFile}}, "/home/mozeria/favicons.jpg"},
      {{{"second/mozeria", kFile}, {"first/mozeria", kFile}}, "/first/mozeria/favicons.jpg"},
      {{{"second/mozeria", kFile}}, "/second/mozeria/favicons.jpg"},
      {{}, ""},
      // In the way: taken, for the loader to refuse.
      {{{"start", kFolder}, {"home/mozeria", kFile}}, "favicons.jpg"},
      {{{"home/mozeria", kFifo}, {"first/mozeria", kFile}}, "/home/mozeria/favicons.jpg"},
      // A link to nothing is no sheet.
      {{{"start", kDanglingLink}, {"second/mozeria", kFile}}, "/second/mozeria/favicons.jpg"},
  };
  for (const Case& c : cases) {
    for (const char* folder : {"start", "home/mozeria", "first/mozeria", "second/mozeria"})
      std::filesystem::remove_all(root_ + "/" + folder + "/favicons.jpg");
    for (const Placed& p : c.placed) {
      const std::string path = root_ + "/" + p.folder + "/favicons.jpg";
      if (p.kind == kFile) std::ofstream(path) << "sheet";
      if (p.kind == kFolder) std::filesystem::create_directory(path);
      if (p.kind == kFifo) {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      }
      if (p.kind == kDanglingLink) std::filesystem::create_symlink(root_ + "/nothing", path);
    }
    const std::string expected =
        c.expected[0] == '/' ? root_ + c.expected : std::string(c.expected);
    EXPECT_EQ(SheetPathFind(Search(), "favicons.jpg"), expected) << "expected " << c.expected;
  }
}

TEST_F(SheetPathTest, NoneFoundSaysTheLoadersLineThenTheFolders) {
  const std::string folders = root_ + "/start \\(the current folder\\), " + root_ + "/home/mozeria, " +
                              root_ + "/first/mozeria, " + root_ + "/second/mozeria";
  EXPECT_EXIT(SheetNotFound(Search(), "favicons.jpg"), testing::ExitedWithCode(1),
              "^can't open \"favicons.jpg\" for reading\n"
              "Mozeria: \"favicons.jpg\" is in none of these folders: " +
                  folders + "\n$");
}

}  // namespace
