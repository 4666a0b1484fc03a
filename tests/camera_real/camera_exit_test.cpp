// The process ends while the holder threads wait inside the camera library
// and the pipeline streams: every time, it must end cleanly with its status
// and nothing on standard error but the library's no-camera line.
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "real_camera_support.h"

namespace {

struct Ended {
  int status;      // exit status, or -signal when killed
  std::string err;
};

Ended RunChild(const char* how, int milliseconds) {
  char errPath[] = "/tmp/camera_exit_XXXXXX";
  int errFd = mkstemp(errPath);
  std::string ms = std::to_string(milliseconds);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(errFd, 2);
    execl(CAMERA_EXIT_CHILD, CAMERA_EXIT_CHILD, how, ms.c_str(), (char*)nullptr);
    _exit(127);
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  Ended e{WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw), ""};
  char buf[4096];
  ssize_t n;
  lseek(errFd, 0, SEEK_SET);
  while ((n = read(errFd, buf, sizeof buf)) > 0) e.err.append(buf, (size_t)n);
  close(errFd);
  unlink(errPath);
  return e;
}

const char kNoCamera[] = "No camera was found; a test pattern is shown instead.\n";

TEST(CameraExit, ExitWhileTheCameraRunsIsAlwaysClean) {
  if (MachineHasCamera()) GTEST_SKIP() << "this machine has a camera; the child needs none";
  struct Way {
    const char* how;
    int status;
    int runs;
    std::string said;  // after the no-camera line
  } ways[] = {{"exit1", 1, 40, ""}, {"fatal1", 1, 10, "the sheet is bad\n"},
              {"exitprocess0", 0, 10, ""}};
  for (const Way& w : ways)
    for (int run = 0; run < w.runs; ++run) {
      // Vary the moment: right after the first grab up to a little over one
      // 157 ms hold.
      Ended e = RunChild(w.how, run * 5 % 170);
      ASSERT_EQ(e.status, w.status) << w.how << ", run " << run << ":\n" << e.err;
      ASSERT_EQ(e.err, kNoCamera + w.said) << w.how << ", run " << run;
    }
}

}  // namespace
