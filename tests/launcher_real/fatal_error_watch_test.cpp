// The fatal-error watcher's two judgements: whether the desktop started the
// process, and how what the program wrote becomes the dialog's text.
#include <gtest/gtest.h>

#include <string>

#include "real/real_internal.h"

namespace {

TEST(FatalErrorWatch, KnowsALaunchByTheDesktop) {
  const long self = 4242;
  struct Case {
    const char *gioFile, *gioPid, *startupId, *token;
    bool launched;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, false},
      {"", "", "", "", false},
      {"/usr/share/applications/m.desktop", nullptr, nullptr, nullptr, true},
      {"/usr/share/applications/m.desktop", "4242", nullptr, nullptr, true},
      // Inherited from a terminal that the menu started: another process's pid.
      {"/usr/share/applications/terminal.desktop", "17", nullptr, nullptr, false},
      {"/usr/share/applications/terminal.desktop", "4242x", nullptr, nullptr, false},
      {"/usr/share/applications/terminal.desktop", "17", "id_TIME1", nullptr, true},
      {nullptr, "4242", nullptr, nullptr, false},
      {nullptr, nullptr, "launcher-1_TIME123", nullptr, true},
      {nullptr, nullptr, nullptr, "token", true},
      {nullptr, nullptr, "", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(real::LaunchedByDesktop(c.gioFile, c.gioPid, c.startupId, c.token, self), c.launched)
        << (c.gioFile ? c.gioFile : "-") << " " << (c.gioPid ? c.gioPid : "-") << " "
        << (c.startupId ? c.startupId : "-") << " " << (c.token ? c.token : "-");
}

TEST(FatalErrorWatch, TheLastLineIsTheMessageAndTheLinesBeforeItTheDetails) {
  struct Case {
    std::string text, message, details;
  };
  const Case cases[] = {
      {"", "", ""},
      {"\n\n  \n", "", ""},
      {"can't open \"favicons.jpg\" for reading\n", "can't open \"favicons.jpg\" for reading", ""},
      {"no line end", "no line end", ""},
      {"a warning\r\n\nthe end  \n\n", "the end", "a warning"},
      {"first\nsecond\nNot a JPEG file: starts with 0x00 0x00\n", "Not a JPEG file: starts with 0x00 0x00",
       "first\nsecond"},
  };
  for (const Case& c : cases) {
    std::string message = "old", details = "old";
    real::SplitFatalErrorText(c.text, &message, &details);
    EXPECT_EQ(message, c.message) << c.text;
    EXPECT_EQ(details, c.details) << c.text;
  }

  // A long story keeps only its last lines as details.
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
  std::string message, details;
  real::SplitFatalErrorText(text, &message, &details);
  EXPECT_EQ(message, "line 40");
  std::string expected;
  for (int i = 40 - real::kFatalErrorDetailLines; i < 40; ++i)
    expected += (expected.empty() ? "" : "\n") + std::string("line ") + std::to_string(i);
  EXPECT_EQ(details, expected);
}

}  // namespace
