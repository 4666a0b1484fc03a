# The display area: run-time modules ("ddraw.dll"), the window, menu, message,
# cursor, metrics and screen-saver calls, and DirectDraw. The core holds what
# they mean; each device carries it out (core/device_user32.h,
# core/device_ddraw.h).
target_sources(platform_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/core/user32_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/user32_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/user32_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/user32_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/ddraw_objects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/ddraw_surface.cpp)

# Simulated: memory, a settable frame and screen, views for the tests.
target_sources(platform_sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sim/display_sim_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim/windows_sim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim/ddraw_sim.cpp)

# Real: SDL2 for windows, events, surfaces and blits; Xlib for the window
# manager's frame and the screen saver (libXss); GTK 3 for the system menu.
pkg_check_modules(DISPLAY_REAL REQUIRED IMPORTED_TARGET sdl2 x11 xscrnsaver gtk+-3.0 gdk-x11-3.0)
target_sources(platform_real PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/real/sdl_video.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/windows_sdl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/system_menu_gtk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/window_frame_x11.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/window_x11.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/screensaver_x11.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/ddraw_sdl.cpp)
target_link_libraries(platform_real PUBLIC PkgConfig::DISPLAY_REAL)

# Real presents: paced to the refresh through the X Present extension (over
# xcb, on a connection of our own), and skipped for a picture already shown.
pkg_check_modules(PRESENT_REAL REQUIRED IMPORTED_TARGET xcb xcb-present)
target_sources(platform_real PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/real/present_pacing_x11.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/present_camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/present_shown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/present_stats.cpp)
target_link_libraries(platform_real PRIVATE PkgConfig::PRESENT_REAL)
