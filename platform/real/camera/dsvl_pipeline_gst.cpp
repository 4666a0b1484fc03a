/*
 * Builds the GStreamer chain that carries pictures from a source element to the core. A caps
 * filter holds the source to the chosen mode, MJPG goes through a JPEG decoder, and a converter
 * yields BGRx for an appsink. The sink's callback then maps each frame on the streaming thread and
 * hands over its pixels.
 */
#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include "real/real_internal.h"

namespace {

// The streaming thread copies the frame into the source's pool and lets the
// camera's buffer go at once; a frame that finds every pool buffer held is
// dropped, and the core refuses one before the pool exists.
GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data) {
  auto* target = static_cast<FrameTarget*>(data);
  GstSample* sample = gst_app_sink_pull_sample(sink);
  // Null means the stream has ended or the sink is stopping.
  if (!sample) return GST_FLOW_EOS;
  GstCaps* caps = gst_sample_get_caps(sample);
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstVideoInfo info;
  // The core gets one pointer and one stride, so only single-plane BGRx passes; another frame is
  // skipped without stopping the stream.
  if (caps && buffer && gst_video_info_from_caps(&info, caps) &&
      GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_BGRx) {
    GstVideoFrame frame;
    if (gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
      core::CaptureDeliver(target, static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                           GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), GST_VIDEO_FRAME_WIDTH(&frame),
                           GST_VIDEO_FRAME_HEIGHT(&frame));
      gst_video_frame_unmap(&frame);
    }
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

// The caller owns the result. MJPG is compressed and needs its own media type; other names go in
// as raw video, and an empty one asks for BGRx.
GstCaps* SourceCaps(const CameraMode& mode) {
  if (mode.format == "MJPG")
    return gst_caps_new_simple("image/jpeg", "width", G_TYPE_INT, mode.width, "height", G_TYPE_INT,
                               mode.height, "framerate", GST_TYPE_FRACTION, mode.fpsNumerator,
                               mode.fpsDenominator, nullptr);
  const char* format = mode.format.empty() ? "BGRx" : mode.format.c_str();
  return gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format, "width", G_TYPE_INT,
                             mode.width, "height", G_TYPE_INT, mode.height, "framerate",
                             GST_TYPE_FRACTION, mode.fpsNumerator, mode.fpsDenominator, nullptr);
}

// A new element's reference is floating; sinking it first makes it an ordinary one for the unref
// to drop.
void Release(GstElement* e) {
  if (e) gst_object_unref(gst_object_ref_sink(e));
}

}  // namespace

GstElement* CreateTestPatternSource() {
  GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
  // Live mode paces the pattern by the clock; the sink has sync off and would not slow it down.
  if (source) g_object_set(source, "pattern", 0 /* SMPTE colour bars */, "is-live", TRUE, nullptr);
  return source;
}

// Takes over the source, on failure too. The sink's callback keeps the bare target pointer, so the
// target must outlive the pipeline.
GstElement* CreateCapturePipeline(GstElement* source, const CameraMode& mode, FrameTarget* target,
                                  std::string* failure) {
  bool jpeg = mode.format == "MJPG";
  GstElement* pipeline = gst_pipeline_new("camera");
  GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
  GstElement* decode = jpeg ? gst_element_factory_make("jpegdec", nullptr) : nullptr;
  GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  if (!pipeline || !source || !filter || (jpeg && !decode) || !convert || !sink) {
    if (failure) {
      const char* missing = !filter ? "capsfilter" : (jpeg && !decode) ? "jpegdec"
                            : !convert ? "videoconvert" : !sink ? "appsink" : nullptr;
      *failure = !source ? "GStreamer made no source element for it"
                 : missing ? std::string("GStreamer's \"") + missing + "\" element is missing"
                           : "GStreamer could not make a pipeline";
    }
    // Nothing is in the pipeline yet, so each element is let go by itself.
    for (GstElement* e : {source, filter, decode, convert, sink}) Release(e);
    if (pipeline) gst_object_unref(pipeline);
    return nullptr;
  }

  GstCaps* sourceCaps = SourceCaps(mode);
  g_object_set(filter, "caps", sourceCaps, nullptr);
  gst_caps_unref(sourceCaps);

  GstCaps* sinkCaps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width",
                                          G_TYPE_INT, mode.width, "height", G_TYPE_INT,
                                          mode.height, nullptr);
  // Frames are handed on at once, at most one waits, and a newer one replaces it. Without a last
  // sample the sink holds no camera buffer back.
  g_object_set(sink, "caps", sinkCaps, "sync", FALSE, "max-buffers", 1, "drop", TRUE,
               "enable-last-sample", FALSE, nullptr);
  gst_caps_unref(sinkCaps);
  GstAppSinkCallbacks callbacks = {};
  callbacks.new_sample = OnNewSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, target, nullptr);

  // The bin now owns the elements. The decoder is added separately because a null in this list
  // would end it early.
  gst_bin_add_many(GST_BIN(pipeline), source, filter, convert, sink, nullptr);
  bool linked;
  if (decode) {
    gst_bin_add(GST_BIN(pipeline), decode);
    linked = gst_element_link_many(source, filter, decode, convert, sink, nullptr);
  } else {
    linked = gst_element_link_many(source, filter, convert, sink, nullptr);
  }
  if (!linked) {
    if (failure) *failure = "GStreamer could not link it in the chosen format";
    gst_object_unref(pipeline);  // takes its elements along
    return nullptr;
  }
  return pipeline;
}
