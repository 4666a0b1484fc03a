/*
 * Runs a table of XML texts through DsvlParseConfig and checks both its verdict and the dialog
 * flag it reads. The accepted rows show what may vary: an XML declaration, whitespace, a comment,
 * and RGB32 written as a pair of tags. The refused rows include an unknown attribute, a second
 * camera and a trailing element, so anything unexpected there fails the whole document instead of
 * being skipped.
 */
#include <gtest/gtest.h>

#include "core/dsvl_config.h"

namespace {

TEST(DsvlConfig, UnderstandsOnlyItsOwnDocument) {
  // The dialog value is compared only when understood is true, so its false in the refused rows
  // says nothing. The third row shows that a camera without show_format_dialog counts as false.
  struct Case {
    const char* xml;
    bool understood;
    bool dialog;
  } cases[] = {
      {"<?xml version=\"1.0\"?><dsvl_input><camera show_format_dialog=\"true\"><pixel_format>"
       "<RGB32/></pixel_format></camera></dsvl_input>", true, true},
      {"<dsvl_input><camera show_format_dialog=\"false\"><pixel_format><RGB32/></pixel_format>"
       "</camera></dsvl_input>", true, false},
      {"<dsvl_input>\n  <camera>\n    <pixel_format> <RGB32></RGB32> </pixel_format>\n"
       "  </camera><!-- a note -->\n</dsvl_input>\n", true, false},
      {"", false, false},
      {"not a document", false, false},
      {"<dsvl_input><camera show_format_dialog=\"true\"><pixel_format><RGB32/>", false, false},
      {"<dsvl><camera><pixel_format><RGB32/></pixel_format></camera></dsvl>", false, false},
      {"<dsvl_input version=\"2\"><camera><pixel_format><RGB32/></pixel_format></camera>"
       "</dsvl_input>", false, false},
      {"<dsvl_input><camera><pixel_format><RGB32/></pixel_format></camera><camera><pixel_format>"
       "<RGB32/></pixel_format></camera></dsvl_input>", false, false},
      {"<dsvl_input><camera show_format_dialog=\"yes\"><pixel_format><RGB32/></pixel_format>"
       "</camera></dsvl_input>", false, false},
      {"<dsvl_input><camera frame_width=\"640\"><pixel_format><RGB32/></pixel_format></camera>"
       "</dsvl_input>", false, false},
      {"<dsvl_input><camera><pixel_format><RGB24/></pixel_format></camera></dsvl_input>", false,
       false},
      {"<dsvl_input><camera></camera></dsvl_input>", false, false},
      {"<dsvl_input><camera><pixel_format><RGB32/><RGB24/></pixel_format></camera></dsvl_input>",
       false, false},
      {"<dsvl_input><camera>hello<pixel_format><RGB32/></pixel_format></camera></dsvl_input>",
       false, false},
      {"<dsvl_input><camera><pixel_format><RGB32/></pixel_format><flip/></camera></dsvl_input>",
       false, false},
      {"<dsvl_input><camera><pixel_format><RGB32>x</RGB32></pixel_format></camera></dsvl_input>",
       false, false},
      {"<dsvl_input><camera><pixel_format><RGB32/></pixel_format></camera></dsvl_input><more/>",
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // The flag starts as the opposite of the expected value, so a parser that left it untouched
    // would fail: for the third row it starts true and must be set to false.
    DsvlConfig config{!c.dialog};
    EXPECT_EQ(DsvlParseConfig(c.xml, &config), c.understood);
    if (c.understood) {
      EXPECT_EQ(config.showFormatDialog, c.dialog);
    }
  }
  DsvlConfig config;
  // A null text is refused just as the empty one is.
  EXPECT_FALSE(DsvlParseConfig(nullptr, &config));
}

}  // namespace
