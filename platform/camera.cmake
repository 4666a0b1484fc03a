# The camera library (dsvl.h). The core holds the source, its configuration
# (tinyxml2) and its buffer pool; the devices build and run the capture that
# delivers into the pool. Real: GStreamer pipelines, the machine's cameras and
# their modes, the GTK 3 format dialog; simulated: the frames a test pushes.
pkg_check_modules(CAMERA_GST REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0 gstreamer-video-1.0)
pkg_check_modules(CAMERA_GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(CAMERA_XML REQUIRED IMPORTED_TARGET tinyxml2)

target_sources(platform_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/core/dsvl_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/dsvl_frame_pool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/dsvl_config.cpp)
target_link_libraries(platform_core PUBLIC PkgConfig::CAMERA_XML)

target_sources(platform_real PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_camera_gst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_modes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_devices_gst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_pipeline_gst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_capture_gst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_reconnect_gst.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/format_dialog_gtk.cpp)
target_link_libraries(platform_real PUBLIC PkgConfig::CAMERA_GST PkgConfig::CAMERA_GTK)
# The real camera's tests reach its pipeline, capture and pool directly.
target_include_directories(platform_real PUBLIC ${CMAKE_CURRENT_LIST_DIR}/real ${CMAKE_CURRENT_LIST_DIR})

target_sources(platform_sim PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sim/dsvl_sim.cpp)

# The parts that need no GStreamer nor a device (the pool, the configuration,
# the mode list) once more on their own, for the tests and benchmarks that
# drive them alone; never linked beside a backend, which holds them already.
add_library(dsvl_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/core/dsvl_frame_pool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/dsvl_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/dsvl_modes.cpp)
target_include_directories(dsvl_core PUBLIC ${CMAKE_CURRENT_LIST_DIR}/core ${CMAKE_CURRENT_LIST_DIR}/real)
target_link_libraries(dsvl_core PUBLIC Threads::Threads PRIVATE PkgConfig::CAMERA_XML)
