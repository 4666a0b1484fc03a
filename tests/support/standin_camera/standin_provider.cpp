// The device provider: one GstDevice per plugged-in stand-in camera, made to
// look like a V4L2 webcam (device.api v4l2, device.path /dev/videoN), whose
// element is the stand-in source for that camera (or, for a camera that shows
// a test pattern, GStreamer's videotestsrc). A running provider (one a
// started device monitor holds) is told of cameras going and coming.
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "standin_cameras.h"

namespace {

// One camera as a device monitor sees it. The parent must stay the first member, since GObject
// casts between the two types by address. The returns count is the one at the moment the device
// was made, so a device from before an unplugging keeps its old number.
struct StandinDevice {
  GstDevice parent;
  const StandinCamera* camera;
  int returns;
};
struct StandinDeviceClass {
  GstDeviceClass parent_class;
};

struct StandinProvider {
  GstDeviceProvider parent;
};
struct StandinProviderClass {
  GstDeviceProviderClass parent_class;
};

// Plug state, by camera letter A..Z, and the running providers.
struct PlugState {
  bool gone = false;
  int returns = 0;
};
// Guards plugs and running together, which the detached thread in StandinUnplug changes or reads
// as well as the threads that call the provider.
std::mutex plugLock;
PlugState plugs[26];
std::vector<GstDeviceProvider*> running;

// The caller must hold plugLock for as long as it uses the reference. Letter C gives index 2.
PlugState& PlugOf(const StandinCamera& camera) { return plugs[(camera.letter - 'A') % 26]; }

}  // namespace

// These macros stand outside the unnamed namespace because the plugin's own file calls
// standin_provider_get_type. They also declare the static class_init and init functions defined
// further down.
G_DEFINE_TYPE(StandinDevice, standin_device, GST_TYPE_DEVICE)
G_DEFINE_TYPE(StandinProvider, standin_provider, GST_TYPE_DEVICE_PROVIDER)

namespace {

GstElement* CreateElement(GstDevice* device, const gchar* name) {
  auto* d = reinterpret_cast<StandinDevice*>(device);
  if (d->camera->pattern) {
    GstElement* pattern = gst_element_factory_make("videotestsrc", name);
    if (!pattern) return nullptr;
    gst_util_set_object_arg(G_OBJECT(pattern), "pattern", d->camera->pattern);
    g_object_set(pattern, "is-live", TRUE, nullptr);
    return pattern;
  }
  GstElement* element = gst_element_factory_make("mozeriastandinsrc", name);
  if (!element) return nullptr;
  const char letter[2] = {d->camera->letter, '\0'};
  // The count travels from the device to its element: after one return the source gets 1, and a
  // camera of the unplugging kind then keeps running.
  g_object_set(element, "camera", letter, "returns", d->returns, nullptr);
  return element;
}

// A new floating device for the camera.
GstDevice* NewDevice(const StandinCamera& camera, int returns) {
  GstCaps* caps = StandinCameraCaps(camera);
  GstStructure* properties = gst_structure_new(
      "v4l2deviceprovider", "device.api", G_TYPE_STRING, "v4l2", "device.path", G_TYPE_STRING,
      camera.path, "api.v4l2.path", G_TYPE_STRING, camera.path, "api.v4l2.cap.card",
      G_TYPE_STRING, camera.name, "api.v4l2.cap.driver", G_TYPE_STRING, "mozeria-standin",
      "device.bus", G_TYPE_STRING, "usb", nullptr);
  auto* device = reinterpret_cast<StandinDevice*>(
      g_object_new(standin_device_get_type(), "display-name", camera.name, "caps", caps,
                   "device-class", "Video/Source", "properties", properties, nullptr));
  // The device holds its own reference to the caps and its own copy of the properties, so these
  // are given back.
  gst_caps_unref(caps);
  gst_structure_free(properties);
  device->camera = &camera;
  device->returns = returns;
  return GST_DEVICE(device);
}

GList* Probe(GstDeviceProvider*) {
  const StandinCamera* chosen[16];
  int n = StandinCamerasChosen(chosen);
  GList* devices = nullptr;
  std::lock_guard<std::mutex> hold(plugLock);
  for (int i = 0; i < n; ++i) {
    const PlugState& plug = PlugOf(*chosen[i]);
    if (!plug.gone)
      devices = g_list_append(devices, gst_object_ref_sink(NewDevice(*chosen[i], plug.returns)));
  }
  return devices;
}

gboolean Start(GstDeviceProvider* provider) {
  const StandinCamera* chosen[16];
  int n = StandinCamerasChosen(chosen);
  // Joining running and reading the plug states happen under one lock, so a camera that goes or
  // returns meanwhile is either in the state read here or reported through running, never both.
  std::lock_guard<std::mutex> hold(plugLock);
  running.push_back(provider);
  for (int i = 0; i < n; ++i) {
    const PlugState& plug = PlugOf(*chosen[i]);
    if (!plug.gone) gst_device_provider_device_add(provider, NewDevice(*chosen[i], plug.returns));
  }
  return TRUE;
}

void Stop(GstDeviceProvider* provider) {
  std::lock_guard<std::mutex> hold(plugLock);
  for (auto it = running.begin(); it != running.end(); ++it)
    if (*it == provider) {
      running.erase(it);
      break;
    }
}

// Call with plugLock held, as StandinUnplug does. The list is a copy that holds a reference to
// each device, so removing one from the provider leaves the walk intact.
void RemoveFrom(GstDeviceProvider* provider, const StandinCamera& camera) {
  GList* devices = gst_device_provider_get_devices(provider);
  for (GList* l = devices; l; l = l->next)
    if (reinterpret_cast<StandinDevice*>(l->data)->camera == &camera)
      gst_device_provider_device_remove(provider, GST_DEVICE(l->data));
  g_list_free_full(devices, gst_object_unref);
}

}  // namespace

static void standin_device_class_init(StandinDeviceClass* klass) {
  GST_DEVICE_CLASS(klass)->create_element = CreateElement;
}
static void standin_device_init(StandinDevice* device) {
  device->camera = nullptr;
  device->returns = 0;
}

static void standin_provider_class_init(StandinProviderClass* klass) {
  GstDeviceProviderClass* provider = GST_DEVICE_PROVIDER_CLASS(klass);
  provider->probe = Probe;
  provider->start = Start;
  provider->stop = Stop;
  gst_device_provider_class_set_static_metadata(provider, "Mozeria stand-in cameras",
                                                "Source/Video",
                                                "Cameras for Mozeria's tests, chosen by "
                                                "MOZERIA_STANDIN_CAMERAS",
                                                "Mozeria");
}
static void standin_provider_init(StandinProvider*) {}

void StandinUnplug(const StandinCamera& camera) {
  {
    std::lock_guard<std::mutex> hold(plugLock);
    // A second call while the camera is away does nothing, so each absence gets one return and
    // raises the count by one.
    if (PlugOf(camera).gone) return;
    PlugOf(camera).gone = true;
    for (GstDeviceProvider* provider : running) RemoveFrom(provider, camera);
  }
  auto away = std::chrono::milliseconds(camera.behaviour == kStandinFlaps ? 30 : 1000);
  // Detached, so the streaming thread that called does not sit out the wait. The camera is held by
  // reference and must outlive it. Since running is read after the sleep, a provider stopped
  // meanwhile is left out and one started meanwhile is told.
  std::thread([&camera, away] {
    std::this_thread::sleep_for(away);
    std::lock_guard<std::mutex> hold(plugLock);
    PlugState& plug = PlugOf(camera);
    plug.gone = false;
    ++plug.returns;
    for (GstDeviceProvider* provider : running)
      gst_device_provider_device_add(provider, NewDevice(camera, plug.returns));
  }).detach();
}

bool StandinPresent(const StandinCamera& camera) {
  std::lock_guard<std::mutex> hold(plugLock);
  return !PlugOf(camera).gone;
}

int StandinReturns(const StandinCamera& camera) {
  std::lock_guard<std::mutex> hold(plugLock);
  return PlugOf(camera).returns;
}
