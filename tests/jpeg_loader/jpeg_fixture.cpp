/*
 * Builds JPEG bytes in memory, saves them, and finds markers in them so tests can cut or patch a
 * file at a known place.
 */
#include "jpeg_fixture.h"

#include <cstdlib>

std::vector<uint8_t> EncodeJpeg(const JpegFixture& fixture, const std::vector<uint8_t>& samples) {
  jpeg_compress_struct encoder;
  jpeg_error_mgr errors;
  encoder.err = jpeg_std_error(&errors);
  jpeg_create_compress(&encoder);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&encoder, &out, &size);
  encoder.image_width = fixture.width;
  encoder.image_height = fixture.height;
  encoder.input_components = fixture.components;
  encoder.in_color_space = fixture.input;
  jpeg_set_defaults(&encoder);
  // Must precede the loop below, since it resets the sampling factors, to 2 x 2 for the luma of
  // YCbCr.
  jpeg_set_colorspace(&encoder, fixture.coded);
  jpeg_set_quality(&encoder, fixture.quality, TRUE);
  for (int c = 0; c < encoder.num_components; ++c) {
    encoder.comp_info[c].h_samp_factor = 1;
    encoder.comp_info[c].v_samp_factor = 1;
  }
  // The scan script depends on the colour space and component count, so both are settled by now.
  if (fixture.progressive) jpeg_simple_progression(&encoder);
  jpeg_start_compress(&encoder, TRUE);
  size_t stride = (size_t)fixture.width * fixture.components;
  while (encoder.next_scanline < encoder.image_height) {
    // The library advances next_scanline with each row written, which moves this pointer and ends
    // the loop.
    JSAMPROW row = const_cast<uint8_t*>(samples.data()) + encoder.next_scanline * stride;
    jpeg_write_scanlines(&encoder, &row, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  // The buffer and size are final only after jpeg_finish_compress; destroying the encoder leaves
  // the buffer to be freed here.
  std::vector<uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

long FindMarker(const std::vector<uint8_t>& bytes, uint8_t code, int n) {
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == code && n-- == 0) return (long)i;
  return -1;
}
