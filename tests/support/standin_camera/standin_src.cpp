// The stand-in camera's source element: a live source that offers its
// camera's caps, renders the camera's picture once for the negotiated mode
// (standin_frame.h) and pushes it at the mode's rate. It fails, stops or
// goes away as its camera's behaviour says.
#include <cstdio>
#include <string>
#include <vector>

#include <gst/base/gstpushsrc.h>
#include <gst/video/video.h>

#include "standin_cameras.h"
#include "standin_frame.h"

namespace {

// State of one source element. The base class calls Start, then SetCaps renders the picture and
// fixes the timing, Create stamps and pushes copies of it, and Stop drops it. The parent must come
// first, since GObject casts by address.
struct StandinSrc {
  GstPushSrc parent;
  const StandinCamera* camera;  // from the "camera" property
  int returns;                  // the "returns" property: the picture says BACK n
  GstBuffer* frame;             // the picture in the negotiated format
  GstClockTime duration;
  int framesPerSecond;          // rounded, at least 1
  guint64 frames;               // pushed since start
};
struct StandinSrcClass {
  GstPushSrcClass parent_class;
};

enum { kPropCamera = 1, kPropReturns };

GstStaticPadTemplate srcTemplate =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);

StandinSrc* Self(gpointer object) { return reinterpret_cast<StandinSrc*>(object); }

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* property) {
  StandinSrc* self = Self(object);
  if (id == kPropCamera) {
    const char* letter = g_value_get_string(value);
    // Only the first character counts; a null or empty string leaves the element without a camera,
    // which Start refuses.
    self->camera = letter && letter[0] ? StandinCameraOf(letter[0]) : nullptr;
  } else if (id == kPropReturns) {
    self->returns = g_value_get_int(value);
  } else {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
  }
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* property) {
  StandinSrc* self = Self(object);
  if (id == kPropCamera) {
    const char letter[2] = {self->camera ? self->camera->letter : '\0', '\0'};
    g_value_set_string(value, letter);
  } else if (id == kPropReturns) {
    g_value_set_int(value, self->returns);
  } else {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
  }
}

// Until a camera is set, the pad template's caps, which allow anything, are the answer. The caller
// owns the returned reference.
GstCaps* GetCaps(GstBaseSrc* base, GstCaps* filter) {
  StandinSrc* self = Self(base);
  GstCaps* caps = self->camera ? StandinCameraCaps(*self->camera)
                               : gst_pad_get_pad_template_caps(GST_BASE_SRC_PAD(base));
  if (filter) {
    // With the filter first, the result keeps the order of the peer's preferences. It is a new
    // reference, so the caps it replaces are released.
    GstCaps* both = gst_caps_intersect_full(filter, caps, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(caps);
    caps = both;
  }
  return caps;
}

gboolean SetCaps(GstBaseSrc* base, GstCaps* caps) {
  StandinSrc* self = Self(base);
  if (!self->camera || gst_caps_is_empty(caps)) return FALSE;
  // This camera opens and fails only once a format is chosen, whereas a kStandinBusy one already
  // fails in Start.
  if (self->camera->behaviour == kStandinBusyLate) {
    GST_ELEMENT_ERROR(base, RESOURCE, BUSY, ("Device is busy"),
                      ("%s is held by another program", self->camera->path));
    return FALSE;
  }
  const GstStructure* s = gst_caps_get_structure(caps, 0);
  int width = 0, height = 0, fpsN = 0, fpsD = 1;
  // A rate of 0/1, GStreamer's way to write a variable one, is refused too: the frame duration
  // below divides by the numerator.
  if (!gst_structure_get_int(s, "width", &width) || !gst_structure_get_int(s, "height", &height) ||
      !gst_structure_get_fraction(s, "framerate", &fpsN, &fpsD) || width <= 0 || height <= 0 ||
      fpsN <= 0 || fpsD <= 0)
    return FALSE;

  bool jpeg = gst_structure_has_name(s, "image/jpeg");
  GstVideoInfo info;
  if (!jpeg && (!gst_structure_has_name(s, "video/x-raw") || !gst_video_info_from_caps(&info, caps)))
    return FALSE;  // H.264 and the like are offered, never made
  std::string format = jpeg ? "MJPG" : gst_video_format_to_string(GST_VIDEO_INFO_FORMAT(&info));
  std::vector<uint8_t> bytes;
  if (!StandinFrame(self->camera->letter, StandinMode{format, width, height, fpsN, fpsD},
                    self->returns, &bytes))
    return FALSE;
  // The old picture is let go only after the new one was rendered, so a failed rendering leaves it
  // in place. The bytes are copied because the vector ends with this call.
  if (self->frame) gst_buffer_unref(self->frame);
  self->frame = gst_buffer_new_memdup(bytes.data(), bytes.size());
  self->duration = gst_util_uint64_scale_int(GST_SECOND, fpsD, fpsN);
  // Rounds to the nearest whole number: 30000/1001 gives 30500 / 1001 = 30, while 1/5 gives 3 / 5
  // = 0 and is raised to 1.
  self->framesPerSecond = (fpsN + fpsD / 2) / fpsD > 0 ? (fpsN + fpsD / 2) / fpsD : 1;
  return TRUE;
}

gboolean Start(GstBaseSrc* base) {
  StandinSrc* self = Self(base);
  if (!self->camera) {
    GST_ELEMENT_ERROR(base, RESOURCE, NOT_FOUND, ("No such stand-in camera"), (nullptr));
    return FALSE;
  }
  if (self->camera->behaviour == kStandinBusy) {
    GST_ELEMENT_ERROR(base, RESOURCE, BUSY, ("Device is busy"),
                      ("%s is held by another program", self->camera->path));
    return FALSE;
  }
  // A restarted element counts from zero again, so its times and its second until a failure start
  // over.
  self->frames = 0;
  return TRUE;
}

gboolean Stop(GstBaseSrc* base) {
  StandinSrc* self = Self(base);
  if (self->frame) gst_buffer_unref(self->frame);
  // Cleared so that Finalize does not release it again and Create refuses to push until SetCaps
  // has run anew.
  self->frame = nullptr;
  return TRUE;
}

// Live: each frame waits for its time on the clock.
void GetTimes(GstBaseSrc*, GstBuffer* buffer, GstClockTime* start, GstClockTime* end) {
  *start = GST_BUFFER_PTS(buffer);
  *end = GST_CLOCK_TIME_IS_VALID(*start) ? *start + GST_BUFFER_DURATION(buffer)
                                         : GST_CLOCK_TIME_NONE;
}

GstFlowReturn Create(GstPushSrc* push, GstBuffer** out) {
  StandinSrc* self = Self(push);
  if (!self->frame) return GST_FLOW_NOT_NEGOTIATED;
  // The counter holds the frames already pushed, so at 30 per second the first 30 calls push
  // frames 0 to 29 and the next one finds the second passed.
  bool secondPassed = self->frames >= (guint64)self->framesPerSecond;
  bool flapDue = self->camera->behaviour == kStandinFlaps && self->frames >= kStandinFlapFrames;
  if (secondPassed && self->camera->behaviour == kStandinEnds) return GST_FLOW_EOS;
  // An unplugging camera fails only while returns is 0, so the element made for the returned
  // camera runs on. A flapping one fails after kStandinFlapFrames frames whatever its count.
  if ((secondPassed && self->camera->behaviour == kStandinUnplugs && self->returns == 0) || flapDue) {
    GST_ELEMENT_ERROR(push, RESOURCE, READ, (nullptr),
                      ("%s: No such device (the stand-in camera was unplugged)",
                       self->camera->path));
    StandinUnplug(*self->camera);
    return GST_FLOW_ERROR;
  }
  GstBuffer* buffer = gst_buffer_copy(self->frame);  // shares the picture, has its own times
  // Times start at 0 and step by the duration: at 30/1 the third frame gets 2 * 33333333 =
  // 66666666 ns. GetTimes hands them to the base class, which waits for them.
  GST_BUFFER_PTS(buffer) = self->frames * self->duration;
  GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
  GST_BUFFER_DURATION(buffer) = self->duration;
  GST_BUFFER_OFFSET(buffer) = self->frames;
  GST_BUFFER_OFFSET_END(buffer) = self->frames + 1;
  ++self->frames;
  *out = buffer;
  return GST_FLOW_OK;
}

// Releases a picture still held, then chains up to the parent, as GObject requires. The parent
// class is looked up by type because the pointer G_DEFINE_TYPE makes for it is declared only
// further down.
void Finalize(GObject* object) {
  StandinSrc* self = Self(object);
  if (self->frame) gst_buffer_unref(self->frame);
  self->frame = nullptr;
  G_OBJECT_CLASS(g_type_class_peek(GST_TYPE_PUSH_SRC))->finalize(object);
}

}  // namespace

G_DEFINE_TYPE(StandinSrc, standin_src, GST_TYPE_PUSH_SRC)

static void standin_src_class_init(StandinSrcClass* klass) {
  GObjectClass* object = G_OBJECT_CLASS(klass);
  object->set_property = SetProperty;
  object->get_property = GetProperty;
  object->finalize = Finalize;
  g_object_class_install_property(
      object, kPropCamera,
      g_param_spec_string("camera", "Camera", "Letter of the stand-in camera", nullptr,
                          (GParamFlags)(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
  g_object_class_install_property(
      object, kPropReturns,
      g_param_spec_int("returns", "Returns", "How often the camera came back", 0, 1000000, 0,
                       (GParamFlags)(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));

  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  // GstBaseSrc makes its pad from the template called src, so the class must have one.
  gst_element_class_add_static_pad_template(element, &srcTemplate);
  gst_element_class_set_static_metadata(element, "Mozeria stand-in camera", "Source/Video",
                                        "A live picture that names its camera and mode",
                                        "Mozeria");
  GstBaseSrcClass* base = GST_BASE_SRC_CLASS(klass);
  base->get_caps = GetCaps;
  base->set_caps = SetCaps;
  base->start = Start;
  base->stop = Stop;
  base->get_times = GetTimes;
  GST_PUSH_SRC_CLASS(klass)->create = Create;
}

static void standin_src_init(StandinSrc* self) {
  self->camera = nullptr;
  self->returns = 0;
  self->frame = nullptr;
  self->duration = GST_CLOCK_TIME_NONE;
  self->framesPerSecond = 1;
  self->frames = 0;
  // A live source produces frames only in the playing state. The time format makes its segment
  // count in nanoseconds, as the times set in Create do.
  gst_base_src_set_live(GST_BASE_SRC(self), TRUE);
  gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_TIME);
}
