# The camera library (dsvl.h). Real: GStreamer pipelines, the GTK 3 format
# dialog, tinyxml2 for the configuration. Its parts that need no GStreamer
# (the buffer pool, the configuration, the mode list) form dsvl_core, so
# tests can drive them on their own.
pkg_check_modules(CAMERA_GST REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0 gstreamer-video-1.0)
pkg_check_modules(CAMERA_GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(CAMERA_XML REQUIRED IMPORTED_TARGET tinyxml2)

add_library(dsvl_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_frame_pool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_modes.cpp)
target_include_directories(dsvl_core PUBLIC ${CMAKE_CURRENT_LIST_DIR}/real)
target_link_libraries(dsvl_core PUBLIC Threads::Threads PRIVATE PkgConfig::CAMERA_XML)

target_sources(platform_real PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_source_gst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_devices_gst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_pipeline_gst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_capture_gst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_reconnect_gst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/format_dialog_gtk.cpp)
target_link_libraries(platform_real PUBLIC dsvl_core PkgConfig::CAMERA_GST PkgConfig::CAMERA_GTK
  PkgConfig::CAMERA_XML)

target_sources(platform_sim PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sim/dsvl_sim.cpp)
