/*
 * Turns a camera's picture into the bytes of one mode. The size and rate are checked first, then
 * the picture is drawn as BGRx words with the mode written in its label, and last it goes either
 * through the JPEG encoder or through GStreamer's video converter. The raw path and the stride
 * query share one layout description, so the stride told to a consumer matches the bytes made
 * here.
 */
#include "standin_frame.h"

#include <gst/video/video.h>

#include "jpeg_fixture.h"  // the tests' own JPEG encoder
#include "standin_picture.h"

namespace {

std::vector<uint8_t> EncodeMjpeg(const std::vector<uint32_t>& bgrx, int width, int height) {
  // The encoder is given three bytes a pixel, red first: the word 0x00C02010 becomes C0, 20, 10.
  std::vector<uint8_t> rgb(bgrx.size() * 3);
  for (size_t i = 0; i < bgrx.size(); ++i) {
    rgb[i * 3] = (uint8_t)(bgrx[i] >> 16);
    rgb[i * 3 + 1] = (uint8_t)(bgrx[i] >> 8);
    rgb[i * 3 + 2] = (uint8_t)bgrx[i];
  }
  return EncodeJpeg(JpegFixture{width, height, 3, JCS_RGB, JCS_YCbCr, false, 90}, rgb);
}

bool RawInfo(const StandinMode& mode, GstVideoInfo* info) {
  GstVideoFormat format = gst_video_format_from_string(mode.format.c_str());
  if (format == GST_VIDEO_FORMAT_UNKNOWN || mode.width <= 0 || mode.height <= 0) return false;
  gst_video_info_set_format(info, format, (guint)mode.width, (guint)mode.height);
  GST_VIDEO_INFO_FPS_N(info) = mode.fpsNumerator;
  GST_VIDEO_INFO_FPS_D(info) = mode.fpsDenominator;
  return true;
}

// The picture converted into the raw format `info` describes, without
// dithering, so that every frame of a mode is the same.
bool ConvertRaw(std::vector<uint32_t>* bgrx, const GstVideoInfo& info, std::vector<uint8_t>* out) {
  GstVideoInfo in;
  gst_video_info_set_format(&in, GST_VIDEO_FORMAT_BGRx, GST_VIDEO_INFO_WIDTH(&info),
                            GST_VIDEO_INFO_HEIGHT(&info));
  GST_VIDEO_INFO_FPS_N(&in) = GST_VIDEO_INFO_FPS_N(&info);  // the converter wants them equal
  GST_VIDEO_INFO_FPS_D(&in) = GST_VIDEO_INFO_FPS_D(&info);
  // Sized before it is wrapped below: the target buffer points at this storage, and a later resize
  // could move it away.
  out->assign(GST_VIDEO_INFO_SIZE(&info), 0);
  // Neither buffer has a function to free its memory: they only borrow the two vectors, which must
  // outlive them.
  GstBuffer* source = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, bgrx->data(),
                                                  bgrx->size() * 4, 0, bgrx->size() * 4,
                                                  nullptr, nullptr);
  GstBuffer* target = gst_buffer_new_wrapped_full((GstMemoryFlags)0, out->data(), out->size(), 0,
                                                  out->size(), nullptr, nullptr);
  GstVideoFrame from, to;
  bool ok = false;
  if (gst_video_frame_map(&from, &in, source, GST_MAP_READ)) {
    if (gst_video_frame_map(&to, const_cast<GstVideoInfo*>(&info), target, GST_MAP_WRITE)) {
      // The converter takes these options over, so they are not freed here.
      GstStructure* options = gst_structure_new(
          "GstVideoConverter", GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD,
          GST_VIDEO_DITHER_NONE, nullptr);
      GstVideoConverter* converter =
          gst_video_converter_new(&in, const_cast<GstVideoInfo*>(&info), options);
      if (converter) {
        gst_video_converter_frame(converter, &from, &to);
        gst_video_converter_free(converter);
        ok = true;
      }
      gst_video_frame_unmap(&to);
    }
    gst_video_frame_unmap(&from);
  }
  // Reached on each path, whether or not mapping and conversion went well; `ok` turns true only
  // after a converted frame.
  gst_buffer_unref(source);
  gst_buffer_unref(target);
  return ok;
}

}  // namespace

bool StandinFrame(char letter, const StandinMode& mode, int returns, std::vector<uint8_t>* bytes) {
  if (mode.width <= 0 || mode.height <= 0 || mode.fpsNumerator <= 0 || mode.fpsDenominator <= 0)
    return false;
  const bool jpeg = mode.format == "MJPG";
  GstVideoInfo info;
  // Settled before the picture is drawn, so a format GStreamer does not know as raw video fails
  // early and leaves `bytes` untouched.
  if (!jpeg && !RawInfo(mode, &info)) return false;
  std::vector<uint32_t> picture((size_t)mode.width * mode.height);
  StandinPicture(picture.data(), mode.width, mode.height, mode.width,
                 StandinLabel(letter, mode.format, mode.width, mode.height, mode.fpsNumerator,
                              mode.fpsDenominator, returns));
  if (jpeg) {
    *bytes = EncodeMjpeg(picture, mode.width, mode.height);
    return !bytes->empty();
  }
  return ConvertRaw(&picture, info, bytes);
}

// For YUY2 at 640 pixels a row this is 1280, for NV12 640, the luma plane alone. A raw mode that
// cannot be described gives 0 too.
int StandinFrameStride(const StandinMode& mode) {
  GstVideoInfo info;
  return mode.format != "MJPG" && RawInfo(mode, &info) ? GST_VIDEO_INFO_PLANE_STRIDE(&info, 0) : 0;
}
