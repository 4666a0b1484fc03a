// EndOnFatalError and EndAfterFatalLine: the line on standard error exactly
// as given, the line marked for a watcher, status 1, and nothing that runs
// at an ordinary exit (exit handlers, static destructors).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/launcher.h"
#include "sim/sim.h"

namespace {

using testing::Eq;
using testing::ExitedWithCode;

// Says so if it is destroyed, once a test has armed it.
bool armed = false;
struct Noisy {
  ~Noisy() {
    if (armed) std::fputs("[static destructor]\n", stderr);
  }
} noisy;

// What the end is seen to do from here on: the simulated ExitProcess says
// its code and the marked line; an exit handler and the destructor above
// say whether they ran.
void WatchTheEnd() {
  armed = true;
  std::atexit([] { std::fputs("[exit handler]\n", stderr); });
  sim::SetExitHook([](unsigned code) {
    std::fprintf(stderr, "[ExitProcess(%u), marked: %s]\n", code, sim::FatalLine());
  });
}

TEST(FatalEnd, WritesTheLineMarksItAndEndsAtOnce) {
  const std::string path(9000, 'p');  // longer than any line kept whole in memory
  struct Case {
    const char* name;
    void (*end)(const std::string& path);
    std::string said;
  } cases[] = {
      {"a line", [](const std::string&) { EndOnFatalError("can't open \"%s\" for reading", "x.jpg"); },
       "can't open \"x.jpg\" for reading\n[ExitProcess(1), marked: can't open \"x.jpg\" for reading]\n"},
      {"a line no buffer holds", [](const std::string& p) { EndOnFatalError("\"%s\" is too long", p.c_str()); },
       "\"" + path + "\" is too long\n[ExitProcess(1), marked: \"" + path.substr(0, 510) + "]\n"},
      {"a line already written", [](const std::string&) {
         std::fputs("Not a JPEG file: starts with 0x47 0x49\n", stderr);
         EndAfterFatalLine("Not a JPEG file: starts with 0x47 0x49");
       },
       "Not a JPEG file: starts with 0x47 0x49\n"
       "[ExitProcess(1), marked: Not a JPEG file: starts with 0x47 0x49]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          WatchTheEnd();
          c.end(path);
        },
        ExitedWithCode(1), Eq(c.said));
  }
}

// In process, with an ExitProcess that returns to the test by throwing: the
// record shows the one call, the end after it, and Reset forgets the line.
struct Ended {
  unsigned code;
};

TEST(FatalEnd, IsOneCallThenExitProcess) {
  sim::Reset();
  sim::SetExitHook([](unsigned code) { throw Ended{code}; });
  testing::internal::CaptureStderr();
  try {
    EndOnFatalError("Failed reading row %d", 7);
  } catch (const Ended& e) {
    EXPECT_EQ(e.code, 1u);
  }
  sim::SetExitHook(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed reading row 7\n");
  EXPECT_STREQ(sim::FatalLine(), "Failed reading row 7");
  EXPECT_EQ(sim::CallNames(),
            (std::vector<std::string>{"EndOnFatalError", "FatalLineWritten", "ExitProcess"}));
  sim::Reset();
  EXPECT_STREQ(sim::FatalLine(), "");
}

}  // namespace
