// -h (or --help) and --version are answered wherever they stand (the first
// one wins); every other argument is ignored, and "--" ends the options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"

namespace {

enum Expected { kNone, kHelp, kVersion };

struct Case {
  std::vector<std::string> args;  // after the program's name
  Expected answer;
};

// Near misses such as -help, --helpme and --Version pin down whole, case-sensitive matches.
const Case kCases[] = {
    {{}, kNone},
    {{"--help"}, kHelp},
    {{"--version"}, kVersion},
    {{"camera", "--version"}, kVersion},
    {{"--help", "--version"}, kHelp},
    {{"--version", "--help"}, kVersion},
    {{"-h"}, kHelp},
    {{"camera", "-h", "--version"}, kHelp},
    {{"-help"}, kNone},
    {{"--helpme"}, kNone},
    {{"--Version"}, kNone},
    {{""}, kNone},
    {{"--", "--help"}, kNone},
    {{"x", "--", "--version"}, kNone},
};

// Returns what AppAnswerCommandLine printed, whether or not it answered, so that a silent refusal
// can be checked too.
std::string Answer(const std::vector<std::string>& args, bool* answered) {
  std::vector<std::string> owned = {"mozeria"};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers are taken only once owned is complete, since growing it could move the strings. The
  // closing null is not in the count passed, as with main's argv.
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  *answered = AppAnswerCommandLine((int)owned.size(), argv.data());
  return testing::internal::GetCapturedStdout();
}

TEST(AppCommandLine, AnswersHelpAndVersionAndIgnoresTheRest) {
  for (const Case& c : kCases) {
    std::string shown;
    // The brackets make an empty argument visible in a failure: it shows as [], while no arguments
    // show nothing.
    for (const std::string& a : c.args) shown += "[" + a + "] ";
    bool answered = false;
    const std::string out = Answer(c.args, &answered);
    EXPECT_EQ(answered, c.answer != kNone) << shown;
    switch (c.answer) {
      case kNone:
        EXPECT_EQ(out, "") << shown;
        break;
      case kHelp:
        // rfind from position 0 can match only at the start, so this tests a prefix.
        EXPECT_EQ(out.rfind("Usage: mozeria", 0), 0u) << shown << out;
        break;
      case kVersion:
        // Only the first line is compared; without a line end, find gives npos and substr takes
        // the whole output.
        EXPECT_EQ(out.substr(0, out.find('\n')), "mozeria " MOZERIA_EXPECTED_VERSION) << shown << out;
        break;
    }
  }
}

TEST(AppCommandLine, HelpNamesTheSheetTheKeysAndTheMenu) {
  bool answered = false;
  const std::string help = Answer({"--help"}, &answered);
  for (const char* fact : {"favicons.jpg", "current folder", "Escape", "Shift+F10", "Close",
                           "Zoom 1 x 1", "Zoom 2 x 2", "Zoom 4 x 4", "Save picture",
                           "pictures folder", "XDG_PICTURES_DIR", "Share as camera", "PipeWire",
                           "pw-v4l2", "Start recording", "Stop recording", "videos folder",
                           "XDG_VIDEOS_DIR", "WebM", "VP8", "-h, --help", "--version",
                           "Exit status"})
    EXPECT_NE(help.find(fact), std::string::npos) << fact;
  // A terminal's width: help2man and people read it as it stands.
  size_t start = 0;
  // The line end is not counted, so 80 characters pass and 81 fail. For two lines of two
  // characters each, start goes 0, 3, 6.
  for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  // start stands just past the last line end, so any text after that would leave it short of the
  // size.
  EXPECT_EQ(start, help.size()) << "the text ends with a line end";
}

}  // namespace
