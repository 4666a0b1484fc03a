// Mozeria's stand-in cameras as a GStreamer plugin, for the tests only: it
// is loaded through GST_PLUGIN_PATH with a private GST_REGISTRY, never
// installed. See standin_cameras.h for the cameras.
#define PACKAGE "mozeria-tests"  // GST_PLUGIN_DEFINE names the package it is built in

#include "standin_cameras.h"

namespace {

gboolean PluginInit(GstPlugin* plugin) {
  return gst_element_register(plugin, "mozeriastandinsrc", GST_RANK_NONE,
                              standin_src_get_type()) &&
         gst_device_provider_register(plugin, "mozeriastandinprovider", GST_RANK_PRIMARY,
                                      standin_provider_get_type());
}

}  // namespace

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, mozeriastandin,
                  "Stand-in cameras for Mozeria's tests", PluginInit, "1.0", "Proprietary",
                  "mozeria-tests", "https://mozeria.invalid/")
