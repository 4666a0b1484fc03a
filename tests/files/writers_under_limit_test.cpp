// Every writer under a file-size limit (ulimit -f): the sheet tool in both
// modes, the icon maker and the picture saver each fail the write with one
// line on standard error and status 1, instead of being ended by SIGXFSZ,
// and leave the folder as it was: the old file intact, no temporary.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "folder_contents.h"
#include "image/picture_save.h"

namespace {

// Far below any file these write, far above their one line on stderr.
constexpr rlim_t kLimit = 1000;

struct ChildRun {
  bool exited;
  int status;  // the exit status, or the signal that ended it
  std::string err;
};

// `body` in a child under the limit, with SIGXFSZ as the child finds it
// (default) unless the body changes it; its standard error kept.
ChildRun UnderLimit(const std::string& logs, const std::function<void()>& body) {
  const std::string err = logs + "/err";
  const pid_t child = fork();
  if (child == 0) {
    const int out = open("/dev/null", O_WRONLY), errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(errFd, 2);
    signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit = {kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    body();
    _exit(99);
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  return {WIFEXITED(raw), WIFEXITED(raw) ? WEXITSTATUS(raw) : WTERMSIG(raw), ReadText(err)};
}

void Exec(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(98);
}

std::string MakeTemp(const char* what) {
  std::string pattern = std::string("/tmp/mozeria-") + what + "-XXXXXX";
  return mkdtemp(&pattern[0]) ? pattern : "/nonexistent";
}

TEST(WritersUnderASizeLimit, FailTheWriteWithOneLineAndLeaveTheFolderAsItWas) {
  const std::string images = MakeTemp("images"), logs = MakeTemp("logs");
  std::system(("cp '" MOZERIA_SOURCE_DIR "/favicons.jpg' '" + images + "/one.jpg'").c_str());
  struct Case {
    const char* what;
    std::vector<std::string> oldFiles;  // in the folder before, each holding "old"
    std::function<void(const std::string& folder)> body;
  } cases[] = {
      {"the sheet tool drawing ours", {"favicons.jpg"},
       [](const std::string& folder) { Exec({SHEET_TOOL, "--out", folder + "/favicons.jpg"}); }},
      {"the sheet tool from a folder", {"favicons.jpg"},
       [&](const std::string& folder) { Exec({SHEET_TOOL, "--from", images, "--out", folder + "/favicons.jpg"}); }},
      {"the icon maker", {"mozeria.svg", "mozeria-16.png"},
       [](const std::string& folder) { Exec({ICON_TOOL, folder}); }},
      // The program ignores SIGXFSZ at its start.
      {"the picture saver", {},
       [](const std::string& folder) {
         signal(SIGXFSZ, SIG_IGN);
         const std::vector<Pixel32> picture(640 * 480, 0x00336699);
         _exit(ImageSavePictureIn(folder, picture.data(), 640, 480, std::time(nullptr)) ? 0 : 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = MakeTemp("written");
    for (const std::string& name : c.oldFiles) std::ofstream(folder + "/" + name) << "old";
    const std::vector<std::string> before = Listing(folder, true);
    const ChildRun run = UnderLimit(logs, [&] { c.body(folder); });
    EXPECT_TRUE(run.exited) << "ended by signal " << run.status;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(": File too large\n"), std::string::npos) << run.err;
    EXPECT_EQ(Listing(folder, true), before);
    std::system(("rm -rf '" + folder + "'").c_str());
  }
  std::system(("rm -rf '" + images + "' '" + logs + "'").c_str());
}

}  // namespace
