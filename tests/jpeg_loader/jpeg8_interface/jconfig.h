// The JPEG library's configuration as a version-8 build of libjpeg-turbo
// has it (Ubuntu's libjpeg-turbo8-dev): the same headers, interface 80.
#include_next <jconfig.h>
#undef JPEG_LIB_VERSION
#define JPEG_LIB_VERSION 80
