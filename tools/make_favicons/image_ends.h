// Whether an image file holds the whole of its picture. gdk-pixbuf's loaders
// finish a PNG, a JPEG or a BMP that ends early as if it were whole, the
// missing part grey or black, so that a file cut short (a download broken
// off, a full disk) would become an icon of the wrong colour. These formats
// are walked here to their end marker; the other loaders say so themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// False with the reason in `why` ("cut short: ...") when `data` is a PNG
// without its IEND chunk, a JPEG without its end-of-image marker, or an
// uncompressed BMP whose rows run past its end. True for anything else,
// which the loader judges.
bool ImageDataComplete(const uint8_t* data, size_t size, std::string* why);
