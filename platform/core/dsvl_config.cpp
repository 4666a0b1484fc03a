/*
 * Checks a configuration document against the one accepted shape and reads its single setting.
 * DsvlParseConfig walks down from the root, and at each level the helpers confirm the element's
 * name, its attributes and that it has exactly one child element. The first mismatch ends the
 * parse with false.
 */
#include "dsvl_config.h"

#include <cstring>

#include <tinyxml2.h>

namespace {

bool Named(const tinyxml2::XMLElement* e, const char* name) {
  return std::strcmp(e->Name(), name) == 0;
}

// Only child elements, and at most blank text between them.
bool OnlyElementChildren(const tinyxml2::XMLElement* e) {
  for (const tinyxml2::XMLNode* n = e->FirstChild(); n; n = n->NextSibling()) {
    // XML comments may stand between the elements as well.
    if (n->ToElement() || n->ToComment()) continue;
    return false;  // text (tinyxml2 drops blank text), declarations, unknown nodes
  }
  return true;
}

int ElementCount(const tinyxml2::XMLElement* e) {
  int n = 0;
  for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) ++n;
  return n;
}

}  // namespace

bool DsvlParseConfig(const char* xml, DsvlConfig* config) {
  if (!xml) return false;
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xml) != tinyxml2::XML_SUCCESS) return false;

  const tinyxml2::XMLElement* root = doc.RootElement();
  if (!root || !Named(root, "dsvl_input") || root->FirstAttribute()) return false;
  // RootElement gives the first top-level element, so a second one has to be looked for.
  if (root->NextSiblingElement()) return false;
  // The count of one also guarantees that FirstChildElement below is not null.
  if (!OnlyElementChildren(root) || ElementCount(root) != 1) return false;

  const tinyxml2::XMLElement* camera = root->FirstChildElement();
  if (!Named(camera, "camera")) return false;
  // Stays false when the attribute is left out.
  bool showDialog = false;
  for (const tinyxml2::XMLAttribute* a = camera->FirstAttribute(); a; a = a->Next()) {
    if (std::strcmp(a->Name(), "show_format_dialog") != 0) return false;
    if (std::strcmp(a->Value(), "true") == 0) {
      showDialog = true;
    } else if (std::strcmp(a->Value(), "false") == 0) {
      showDialog = false;
    } else {
      return false;
    }
  }
  if (!OnlyElementChildren(camera) || ElementCount(camera) != 1) return false;

  const tinyxml2::XMLElement* format = camera->FirstChildElement();
  if (!Named(format, "pixel_format") || format->FirstAttribute()) return false;
  if (!OnlyElementChildren(format) || ElementCount(format) != 1) return false;
  const tinyxml2::XMLElement* rgb32 = format->FirstChildElement();
  if (!Named(rgb32, "RGB32") || rgb32->FirstAttribute() || rgb32->FirstChild()) return false;

  // Written only after every check has passed, so a refused document leaves *config alone.
  config->showFormatDialog = showDialog;
  return true;
}
