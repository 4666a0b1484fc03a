// Files written whole: what is at the final name after each way of putting
// a file in place, that a failed write (a file-size limit) leaves nothing,
// the temporary's name and the new file's permission bits.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files/replace_file.h"
#include "files/whole_file.h"
#include "folder_contents.h"

namespace {

class WholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mozeria-whole-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }
  std::string folder;
};

// Replacing or keeping, over a free or a taken name: the final name holds
// the new contents or the old, and the temporary is gone either way once
// the file is placed or given up.
TEST_F(WholeFileTest, PlacingReplacesOrKeepsAndLeavesNoTemporary) {
  struct Case {
    const char* what;
    bool taken, replace;
    bool placed;
    const char* contents;  // at the final name afterwards
  } cases[] = {
      {"a free name, replacing", false, true, true, "new"},
      {"a free name, keeping", false, false, true, "new"},
      {"a taken name, replacing", true, true, true, "new"},
      {"a taken name, keeping", true, false, false, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder + "/picture.png";
    unlink(path.c_str());
    if (c.taken) std::ofstream(path) << "old";
    WholeFile file;
    ASSERT_TRUE(WholeFileBegin(&file, path, 0666));
    std::fputs("new", file.stream);
    ASSERT_TRUE(WholeFileClose(&file, true));
    EXPECT_EQ(ReadText(path), c.taken ? "old" : "") << "the final name is untouched while writing";
    errno = 0;
    EXPECT_EQ(WholeFilePlace(&file, path, c.replace), c.placed);
    if (!c.placed) {
      EXPECT_EQ(errno, EEXIST);
      EXPECT_FALSE(file.temporary.empty()) << "kept for another name";
      WholeFileAbandon(&file);
    }
    EXPECT_EQ(ReadText(path), c.contents);
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"picture.png"});
  }
}

// Past a file-size limit, with SIGXFSZ ignored as the program and the tools
// ignore it, a write fails with EFBIG: one larger than the stream's buffer
// at once, a small one when Close flushes it, and ReplaceFile says it. The
// temporary is removed and the old file stays. In a child, so that the
// limit and the signal's disposition stay there.
TEST_F(WholeFileTest, WriteOverASizeLimitFailsAndLeavesTheOldFile) {
  const std::string path = folder + "/sheet.jpg";
  std::ofstream(path) << "old";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string big(100000, 'x'), small(3000, 'x');
    WholeFile file;
    if (!WholeFileBegin(&file, path, 0666)) _exit(10);
    if (std::fwrite(big.data(), 1, big.size(), file.stream) == big.size() || errno != EFBIG) _exit(11);
    WholeFileAbandon(&file);
    if (!WholeFileBegin(&file, path, 0666)) _exit(12);
    if (std::fwrite(small.data(), 1, small.size(), file.stream) != small.size()) _exit(13);
    if (WholeFileClose(&file, true) || errno != EFBIG) _exit(14);
    std::string why;
    if (ReplaceFile(path, big.data(), big.size(), &why) || why != "File too large") _exit(15);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadText(path), "old");
  EXPECT_EQ(Listing(folder), std::vector<std::string>{"sheet.jpg"});
}

// The temporary is hidden and beside the file, also for a name at the
// longest a folder holds; a new file gets the bits asked for less the
// umask, a replaced one exactly the old file's bits.
TEST_F(WholeFileTest, TemporaryIsHiddenBesideAndModesAreKept) {
  const std::string longest(NAME_MAX, 'n');
  WholeFile file;
  ASSERT_TRUE(WholeFileBegin(&file, folder + "/" + longest, 0666)) << std::strerror(errno);
  const std::string name = file.temporary.substr(folder.size() + 1);
  EXPECT_EQ(file.temporary.substr(0, folder.size() + 1), folder + "/");
  EXPECT_EQ(name[0], '.');
  EXPECT_LE(name.size(), (size_t)NAME_MAX);
  WholeFileAbandon(&file);
  EXPECT_TRUE(Listing(folder).empty());

  const mode_t old = umask(027);
  struct Case {
    const char* what;
    int existing;  // the old file's bits, -1 for none
    mode_t expected;
  } cases[] = {
      {"new: 0666 less the umask", -1, 0640},
      {"private stays private", 0600, 0600},
      {"wider than the umask stays wide", 0666, 0666},
  };
  for (const Case& c : cases) {
    const std::string path = folder + "/f";
    unlink(path.c_str());
    if (c.existing >= 0) {
      std::ofstream(path) << "old";
      chmod(path.c_str(), (mode_t)c.existing);
    }
    std::string why;
    ASSERT_TRUE(ReplaceFile(path, "new", 3, &why)) << why;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.expected) << c.what;
    EXPECT_EQ(ReadText(path), "new") << c.what;
  }
  umask(old);
}

}  // namespace
