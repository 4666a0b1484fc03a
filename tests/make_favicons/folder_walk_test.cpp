// The walk through a folder, by running the tool: every entry that gives no
// icon is said once with its reason (hidden names and the output aside), in
// path order, and folders nested deeper than a call stack could hold are
// walked to the bottom.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "image_files.h"
#include "tool_run.h"

namespace {

bool Png(const std::string& path, uint32_t argb) {
  WriteImage(path, "png", 16, 16, Solid(argb));
  return true;
}

TEST(FolderWalk, EveryEntryThatGivesNoIconIsSaidWithItsReason) {
  TempFolder folder;
  const std::string d = folder.path + "/";
  struct Case {
    std::string name;
    bool needsRoot;
    std::function<bool()> make;
    std::string reason;  // empty: read as an image, or left out without a word
  } cases[] = {
      {"a.png", false, [&] { return Png(d + "a.png", 0xFF2080C0); }, ""},
      {"sub", false, [&] { return mkdir((d + "sub").c_str(), 0755) == 0 && Png(d + "sub/b.png", 0xFFC08020); }, ""},
      {".hidden.png", false, [&] { return Png(d + ".hidden.png", 0xFF000000); }, ""},
      {"to-a.png", false, [&] { return symlink("a.png", (d + "to-a.png").c_str()) == 0; }, ""},
      {"pipe", false, [&] { return mkfifo((d + "pipe").c_str(), 0644) == 0; }, "a pipe, not a file"},
      {"socket", false, [&] { return MakeSocket(d + "socket"); }, "a socket, not a file"},
      {"device", true, [&] { return mknod((d + "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       "a device, not a file"},
      {"dangling.png", false, [&] { return symlink("nowhere.png", (d + "dangling.png").c_str()) == 0; },
       "a link to \"" + d + "nowhere.png\", which does not exist"},
      {"loop-1", false,
       [&] { return symlink("loop-2", (d + "loop-1").c_str()) == 0 && symlink("loop-1", (d + "loop-2").c_str()) == 0; },
       "Too many levels of symbolic links"},
      {"loop-2", false, [] { return true; }, "Too many levels of symbolic links"},
      {"to-sub", false, [&] { return symlink("sub", (d + "to-sub").c_str()) == 0; },
       "a link to a folder (links to folders are not followed)"},
      {"to-pipe", false, [&] { return symlink("pipe", (d + "to-pipe").c_str()) == 0; },
       "a link to something that is not a regular file"},
  };
  std::vector<std::string> said;
  for (const Case& c : cases) {
    if (c.needsRoot && geteuid() != 0) {
      std::printf("skipped \"%s\": only root can make one\n", c.name.c_str());
      continue;
    }
    ASSERT_TRUE(c.make()) << c.name;
    if (!c.reason.empty()) said.push_back("mozeria-make-sheet: skipped " + c.name + ": " + c.reason + "\n");
  }
  std::sort(said.begin(), said.end());
  std::string expected;
  for (const std::string& line : said) expected += line;

  TempFolder out;
  const ToolRun run = Tool("--from " + folder.path + " --out " + out.path + "/sheet.jpg");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, expected);
  const std::string read = "read 3 images from " + folder.path + " (" + std::to_string(said.size()) + " files skipped)";
  EXPECT_NE(run.out.find(read), std::string::npos) << run.out;
}

// 1800 folders deep, one inside the other, an image at the bottom: walked
// to it, without running out of stack.
TEST(FolderWalk, FoldersNestedFarDeeperThanUsualAreWalkedToTheBottom) {
  TempFolder folder;
  std::string bottom = folder.path;
  int at = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY);
  for (int depth = 0; depth < 1800; ++depth) {
    ASSERT_EQ(mkdirat(at, "d", 0755), 0) << depth;
    const int inner = openat(at, "d", O_RDONLY | O_DIRECTORY);
    close(at);
    at = inner;
    bottom += "/d";
  }
  close(at);
  Png(bottom + "/deep.png", 0xFF30A050);
  TempFolder out;
  const ToolRun run = Tool("--from " + folder.path + " --out " + out.path + "/sheet.jpg");
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 300);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("read 1 images from " + folder.path + " (0 files skipped)"), std::string::npos) << run.out;
}

}  // namespace
