/*
 * Converts between a packed RGB buffer and a JPEG held in memory, through libjpeg. Both directions
 * keep the library's order of calls: error handler, create, source or destination, parameters,
 * start, rows until the scanline counter reaches the height, finish, destroy.
 */
#include "sheet_codec.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

std::vector<uint8_t> EncodeSheet(const std::vector<uint8_t>& rgb, int width, int height, int quality) {
  jpeg_compress_struct encoder;
  jpeg_error_mgr errors;
  // Set before the create call, which can already report errors through it. The standard handler
  // ends the process on a fatal error.
  encoder.err = jpeg_std_error(&errors);
  jpeg_create_compress(&encoder);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&encoder, &out, &size);
  encoder.image_width = width;
  encoder.image_height = height;
  encoder.input_components = 3;
  encoder.in_color_space = JCS_RGB;
  // Reads in_color_space and fills comp_info, so it must follow the former and precede the
  // sampling factors.
  jpeg_set_defaults(&encoder);
  jpeg_set_quality(&encoder, quality, TRUE);
  encoder.dct_method = JDCT_ISLOW;
  encoder.optimize_coding = TRUE;
  // 4:4:4: every component at full resolution, so that small icons keep their colours.
  for (int c = 0; c < encoder.num_components; ++c) {
    encoder.comp_info[c].h_samp_factor = 1;
    encoder.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&encoder, TRUE);
  while (encoder.next_scanline < encoder.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + (size_t)encoder.next_scanline * width * 3;
    jpeg_write_scanlines(&encoder, &row, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  // The library allocated this buffer with malloc and leaves it to the caller, hence the copy and
  // the free.
  std::vector<uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

std::vector<uint8_t> DecodeSheet(const std::vector<uint8_t>& jpeg, int* width, int* height) {
  jpeg_decompress_struct decoder;
  jpeg_error_mgr errors;
  decoder.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&decoder);
  jpeg_mem_src(&decoder, jpeg.data(), jpeg.size());
  jpeg_read_header(&decoder, TRUE);
  // The header read picks a default output space, so the override goes between it and the start.
  decoder.out_color_space = JCS_RGB;
  jpeg_start_decompress(&decoder);
  *width = (int)decoder.output_width;
  *height = (int)decoder.output_height;
  std::vector<uint8_t> rgb((size_t)*width * *height * 3);
  while (decoder.output_scanline < decoder.output_height) {
    JSAMPROW row = rgb.data() + (size_t)decoder.output_scanline * *width * 3;
    jpeg_read_scanlines(&decoder, &row, 1);
  }
  jpeg_finish_decompress(&decoder);
  jpeg_destroy_decompress(&decoder);
  return rgb;
}
