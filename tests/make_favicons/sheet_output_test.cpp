// Where the sheet tool writes: only ever a regular file. A device, a pipe,
// a socket, a folder, a link to nothing or a read-only file as --out is
// refused with one line and left as it was; a link is written through to
// its file and stays a link; without --out the sheet goes to the user's own
// sheet, its folder made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <fstream>
#include <string>

#include "image_files.h"
#include "tool_run.h"

namespace {

mode_t KindAt(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// `ls -A`: every name, hidden ones too, a line each.
std::string Names(const std::string& folder) {
  std::string names;
  FILE* ls = popen(("ls -A '" + folder + "'").c_str(), "r");
  char line[256];
  while (std::fgets(line, sizeof line, ls)) names += line;
  pclose(ls);
  return names;
}

bool IsJpeg(const std::string& bytes) { return bytes.size() > 1000 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0; }

TEST(SheetOutput, OnlyARegularFileIsWrittenEverythingElseIsRefusedAndKept) {
  struct Case {
    const char* what;
    bool needsRoot;
    std::function<bool(const std::string& out)> make;  // false: could not be made here
    std::string said;  // after "mozeria-make-sheet: can't write \"OUT\": "; empty: written
    mode_t kindAfter;  // of `out` itself
    std::string names = "out\n";  // in the folder afterwards
  } cases[] = {
      {"a device", true, [](auto& out) { return mknod(out.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       "it is a device, not a regular file", S_IFCHR},
      {"a pipe", false, [](auto& out) { return mkfifo(out.c_str(), 0644) == 0; }, "it is a pipe, not a regular file",
       S_IFIFO},
      {"a socket", false, MakeSocket, "it is a socket, not a regular file", S_IFSOCK},
      {"a folder", false, [](auto& out) { return mkdir(out.c_str(), 0755) == 0; }, "it is a folder, not a file",
       S_IFDIR},
      {"a read-only file", false,
       [](auto& out) {
         WriteText(out, "old");
         return chmod(out.c_str(), 0444) == 0;
       },
       "Permission denied", S_IFREG},
      {"a link to nothing", false, [](auto& out) { return symlink("nowhere.jpg", out.c_str()) == 0; },
       "it is a link to \"", S_IFLNK},
      {"a loop of links", false,
       [](auto& out) { return symlink("out", (out + "2").c_str()) == 0 && symlink("out2", out.c_str()) == 0; },
       "Too many levels of symbolic links", S_IFLNK, "out\nout2\n"},
      {"a link to a file", false,
       [](auto& out) {
         WriteText(out + "-target", "old");
         chmod((out + "-target").c_str(), 0600);
         return symlink("out-target", out.c_str()) == 0;
       },
       "", S_IFLNK, "out\nout-target\n"},
      {"a file", false, [](auto& out) { WriteText(out, "old"); return true; }, "", S_IFREG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) {
      std::printf("skipped \"%s\": only root can make one\n", c.what);
      continue;
    }
    TempFolder folder;
    const std::string out = folder.path + "/out";
    ASSERT_TRUE(c.make(out));
    const std::string before = c.kindAfter == S_IFREG ? ReadFile(out) : "";  // reading a pipe would wait
    const ToolRun run = Tool("--out " + out);
    EXPECT_EQ(KindAt(out), c.kindAfter);
    if (c.said.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(IsJpeg(ReadFile(out))) << "the sheet reached the file";
      if (c.kindAfter == S_IFLNK) {
        struct stat info;
        ASSERT_EQ(stat(out.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file keeps its permissions";
      }
    } else {
      EXPECT_EQ(run.status, 1);
      const std::string start = "mozeria-make-sheet: can't write \"" + out + "\": " + c.said;
      EXPECT_EQ(run.err.substr(0, start.size()), start) << run.err;
      EXPECT_EQ(Lines(run.err), 1) << run.err;
      EXPECT_EQ(run.out, "") << "refused before any work";
      if (c.kindAfter == S_IFREG) {
        EXPECT_EQ(ReadFile(out), before);
      }
    }
    // Nothing beside it: no temporary, no file where a link pointed to nothing.
    EXPECT_EQ(Names(folder.path), c.names);
  }
}

// Without --out the sheet is the user's own, in XDG_DATA_HOME's mozeria
// folder, made private (mode 0700: a user's data is nobody else's) with the
// folders above it when missing.
TEST(SheetOutput, WithoutOutTheSheetIsTheUsersOwn) {
  TempFolder home;
  const std::string data = home.path + "/made/data";
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  const ToolRun run = Tool("");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("wrote " + data + "/mozeria/favicons.jpg: "), std::string::npos) << run.out;
  EXPECT_TRUE(IsJpeg(ReadFile(data + "/mozeria/favicons.jpg")));
  struct stat info;
  ASSERT_EQ(stat((data + "/mozeria").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
