// The fatal-error watcher's two judgements: whether the desktop started the
// process, and how what the program wrote, and the line it marked as fatal,
// become the dialog's text.
#include <gtest/gtest.h>

#include <string>

#include "real/real_internal.h"

namespace {

TEST(FatalErrorWatch, KnowsALaunchByTheDesktop) {
  const long self = 4242, parent = 4241;
  struct Case {
    const char *gioFile, *gioPid, *startupId, *token;
    bool launched;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, false},
      {"", "", "", "", false},
      {"/usr/share/applications/m.desktop", nullptr, nullptr, nullptr, true},
      {"/usr/share/applications/m.desktop", "4242", nullptr, nullptr, true},
      // GLib 2.74's gio launch sets the pid alone: ours, or a wrapper's that
      // started us.
      {nullptr, "4242", nullptr, nullptr, true},
      {"", "4242", nullptr, nullptr, true},
      {nullptr, "4241", nullptr, nullptr, true},
      {"/usr/share/applications/m.desktop", "4241", nullptr, nullptr, true},
      // Inherited from a terminal that the menu started: another process's pid.
      {"/usr/share/applications/terminal.desktop", "17", nullptr, nullptr, false},
      {"/usr/share/applications/terminal.desktop", "4242x", nullptr, nullptr, false},
      {"/usr/share/applications/terminal.desktop", "17", "id_TIME1", nullptr, true},
      {nullptr, "17", nullptr, nullptr, false},
      // Only digits name a pid.
      {nullptr, "+4242", nullptr, nullptr, false},
      {nullptr, " 4242", nullptr, nullptr, false},
      {nullptr, "42420", nullptr, nullptr, false},
      {nullptr, "0", nullptr, nullptr, false},
      {nullptr, "-4242", nullptr, nullptr, false},
      {nullptr, "99999999999999999999999999", nullptr, nullptr, false},
      {nullptr, nullptr, "launcher-1_TIME123", nullptr, true},
      {nullptr, nullptr, nullptr, "token", true},
      {nullptr, nullptr, "", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(real::LaunchedByDesktop(c.gioFile, c.gioPid, c.startupId, c.token, self, parent),
              c.launched)
        << (c.gioFile ? c.gioFile : "-") << " " << (c.gioPid ? c.gioPid : "-") << " "
        << (c.startupId ? c.startupId : "-") << " " << (c.token ? c.token : "-");
}

TEST(FatalErrorWatch, TheFatalLineIsTheMessageAndTheLinesBeforeItTheDetails) {
  const std::string noSheet = "can't open \"favicons.jpg\" for reading";
  const std::string noCamera = "No camera was found; a test pattern is shown instead.";
  struct Case {
    std::string text, fatal, message, details;
  };
  const Case cases[] = {
      // Unmarked: the last line.
      {"", "", "", ""},
      {"\n\n  \n", "", "", ""},
      {noSheet + "\n", "", noSheet, ""},
      {"no line end", "", "no line end", ""},
      {"a warning\r\n\nthe end  \n\n", "", "the end", "a warning"},
      {"first\nsecond\nNot a JPEG file: starts with 0x00 0x00\n", "",
       "Not a JPEG file: starts with 0x00 0x00", "first\nsecond"},
      // Marked: that line, wherever it stands, with what came before it.
      {noCamera + "\n" + noSheet + "\n", noSheet, noSheet, noCamera},
      {noSheet + "\n" + noCamera + "\n", noSheet, noSheet, ""},
      {"a\nthe end\nsaid later\n", "the end", "the end", "a"},
      {"the end\nb\nthe end\nc\n", "the end", "the end", "the end\nb"},
      {"a\r\nthe end\r\n", "the end", "the end", "a"},
      {"a\nb\n", "never written", "never written", "a\nb"},
      {"", "the end", "the end", ""},
      // A line with a line end inside (a file name may have one) is not found
      // as one line: it is the message, the last lines the details.
      {"a\ncan't open \"x\ny\" for reading\n", "can't open \"x\ny\" for reading",
       "can't open \"x\ny\" for reading", "a\ncan't open \"x\ny\" for reading"},
  };
  for (const Case& c : cases) {
    std::string message = "old", details = "old";
    real::SplitFatalErrorText(c.text, c.fatal, &message, &details);
    EXPECT_EQ(message, c.message) << c.text << "|" << c.fatal;
    EXPECT_EQ(details, c.details) << c.text << "|" << c.fatal;
  }

  // A long story keeps only the last lines before the fatal one as details.
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
  for (const char* fatal : {"", "line 40"}) {
    std::string message, details;
    real::SplitFatalErrorText(text, fatal, &message, &details);
    EXPECT_EQ(message, "line 40");
    std::string expected;
    for (int i = 40 - real::kFatalErrorDetailLines; i < 40; ++i)
      expected += (expected.empty() ? "" : "\n") + std::string("line ") + std::to_string(i);
    EXPECT_EQ(details, expected);
  }
}

}  // namespace
