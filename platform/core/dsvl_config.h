// The configuration document the camera library understands:
//   <?xml version="1.0"?>
//   <dsvl_input>
//     <camera show_format_dialog="true|false">
//       <pixel_format><RGB32/></pixel_format>
//     </camera>
//   </dsvl_input>
// Anything else (another root, more or other elements or attributes, another
// pixel format, text where none belongs) is not understood and refused.
#pragma once

struct DsvlConfig {
  bool showFormatDialog;
};

// False, with *config untouched, for a document that is not understood.
bool DsvlParseConfig(const char* xml, DsvlConfig* config);
