# Fitting in with the desktop (real backend only): GTK started once, on the
# same X display as our windows, for the format dialog and the system menu;
# idle inhibition on the session bus (GDBus), beside the X screen saver.
pkg_check_modules(DESKTOP_GTK REQUIRED IMPORTED_TARGET gtk+-3.0 gio-2.0)
target_sources(platform_real PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/real/gtk_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/idle_inhibit_dbus.cpp)
target_link_libraries(platform_real PUBLIC PkgConfig::DESKTOP_GTK)
