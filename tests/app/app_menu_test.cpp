// The window's menu is one table: the entries the display appends to the
// system menu, the menu in --help and the menu in the man page built from
// --help are its rows, in its order, after the platform's own "Close"; the
// keys in both are its rows' shortcuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "display/display.h"
#include "display/display_menu.h"
#include "display/display_state.h"
#include "sim/display_sim.h"
#include "sim/sim.h"

namespace {

// The rows that have a text (separators part the menu, not the lists).
std::vector<const DisplayMenuEntry*> Entries() {
  std::vector<const DisplayMenuEntry*> rows;
  for (int i = 0; i < kDisplayMenuCount; ++i)
    if (kDisplayMenu[i].text) rows.push_back(&kDisplayMenu[i]);
  return rows;
}

std::string Help() {
  std::string program = "mozeria", option = "--help";
  char* argv[] = {program.data(), option.data(), nullptr};
  testing::internal::CaptureStdout();
  EXPECT_TRUE(AppAnswerCommandLine(2, argv));
  return testing::internal::GetCapturedStdout();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(AppMenu, TheTableIsTheWindowMenuTheHelpAndTheManPage) {
  sim::Reset();
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const sim::WindowView w = sim::ViewWindow(DisplayStateView().window);
  ASSERT_EQ(w.menuEntryCount, 1 + kDisplayMenuCount);
  EXPECT_STREQ(w.menu[0].text, "Close");
  for (int i = 0; i < kDisplayMenuCount; ++i) {
    SCOPED_TRACE(i);
    const DisplayMenuEntry& row = kDisplayMenu[i];
    const sim::MenuEntry& appended = w.menu[1 + i];
    char text[64];
    EXPECT_EQ(appended.id, row.command);
    EXPECT_EQ(appended.flags, DisplayMenuItem(row, text, sizeof text));
    EXPECT_STREQ(appended.text, text);
  }
  DisplayClose();

  // --help: the lines of its menu paragraph, each an entry's text then what
  // it does.
  const std::vector<std::string> help = Lines(Help());
  size_t at = 0;
  while (at < help.size() && help[at] != "The window's menu:") ++at;
  ASSERT_LT(at, help.size()) << "--help has no menu";
  std::vector<std::string> listed;
  for (++at; at < help.size() && !help[at].empty(); ++at) listed.push_back(help[at]);
  const std::vector<const DisplayMenuEntry*> rows = Entries();
  // Its keys: each shortcut with its entry's text, and those alone.
  std::vector<std::string> keyLines, shortcuts;
  for (at = std::find(help.begin(), help.end(), "Keys:") - help.begin() + 1; at < help.size() && !help[at].empty(); ++at)
    keyLines.push_back(help[at]);
  for (const DisplayMenuEntry* row : rows) {
    if (!row->shortcut) continue;
    shortcuts.push_back(row->shortcut);
    const std::string line = "  " + std::string(row->shortcut);
    bool found = false;
    for (const std::string& k : keyLines)
      found |= k.rfind(line + " ", 0) == 0 && k.find(row->text) != std::string::npos;
    EXPECT_TRUE(found) << row->shortcut << " is not among the keys of --help";
  }
  EXPECT_FALSE(shortcuts.empty());
  std::vector<std::string> texts = {"Close"};
  for (const DisplayMenuEntry* row : rows) texts.push_back(row->text);
  ASSERT_EQ(listed.size(), texts.size());
  EXPECT_EQ(listed[0].rfind("  Close ", 0), 0u) << listed[0];
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& line = listed[1 + i];
    EXPECT_EQ(line.rfind("  " + texts[1 + i] + " ", 0), 0u) << line;
    EXPECT_NE(line.find(rows[i]->help), std::string::npos) << line;
  }

  // The man page: help2man makes each line of that paragraph a tagged
  // paragraph (.TP, then the tag) under a subsection of the same name.
  std::ifstream file(MOZERIA_MAN_PAGE);
  ASSERT_TRUE(file) << MOZERIA_MAN_PAGE << " was not built";
  std::stringstream page;
  page << file.rdbuf();
  const std::vector<std::string> man = Lines(page.str());
  at = 0;
  while (at < man.size() && man[at] != ".SS \"The window's menu:\"") ++at;
  ASSERT_LT(at, man.size()) << "the man page has no menu";
  std::vector<std::string> tags;
  for (++at; at + 1 < man.size() && man[at].rfind(".S", 0) != 0; ++at)
    if (man[at] == ".TP") tags.push_back(man[++at]);
  EXPECT_EQ(tags, texts);
  // The keys: tags of their own subsection.
  tags.clear();
  for (at = std::find(man.begin(), man.end(), ".SS \"Keys:\"") - man.begin() + 1;
       at + 1 < man.size() && man[at].rfind(".S", 0) != 0; ++at)
    if (man[at] == ".TP") tags.push_back(man[++at]);
  for (const std::string& shortcut : shortcuts)
    EXPECT_NE(std::find(tags.begin(), tags.end(), shortcut), tags.end()) << shortcut;
}

// What AppendMenuA is given for a row: its text, or the text it has while
// on; a shortcut after a tab, the Win32 way; a check mark while on where the
// row asks for one.
bool on = false;
bool IsOn() { return on; }

TEST(AppMenu, ARowsTextAndFlagsFollowItsShortcutAndState) {
  struct Case {
    DisplayMenuEntry row;
    bool on;
    const char* text;
    UINT flags;
  };
  const Case cases[] = {
      {{0x420, "Save picture", "", nullptr}, false, "Save picture", MF_STRING},
      {{0, nullptr, nullptr, nullptr}, false, "", MF_SEPARATOR},
      {{0x420, "Save picture", "", nullptr, "Ctrl+S"}, false, "Save picture\tCtrl+S", MF_STRING},
      {{0x430, "Start recording", "", nullptr, nullptr, IsOn, "Stop recording"}, false,
       "Start recording", MF_STRING},
      {{0x430, "Start recording", "", nullptr, "Ctrl+R", IsOn, "Stop recording"}, true,
       "Stop recording\tCtrl+R", MF_STRING},
      {{0x440, "Full screen", "", nullptr, "F11", IsOn, nullptr, true}, false, "Full screen\tF11",
       MF_STRING},
      {{0x440, "Full screen", "", nullptr, "F11", IsOn, nullptr, true}, true, "Full screen\tF11",
       MF_STRING | MF_CHECKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    on = c.on;
    char text[64] = "old";
    EXPECT_EQ(DisplayMenuItem(c.row, text, sizeof text), c.flags);
    EXPECT_STREQ(text, c.text);
  }
  // Cut short rather than overrun.
  char small[8];
  DisplayMenuItem(cases[2].row, small, sizeof small);
  EXPECT_STREQ(small, "Save pi");
}

}  // namespace
