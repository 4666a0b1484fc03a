# The display window: DisplayOpen/Update/Close and the window procedure, over
# the platform's window and DirectDraw declarations (the menu's "Save picture"
# hands the picture to the image saver). An executable brings the backend
# (platform_real or platform_sim).
add_library(display STATIC
  display_state.cpp
  display_open.cpp
  display_update.cpp
  display_close.cpp
  display_window_proc.cpp)
target_include_directories(display PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(display PUBLIC platform_headers converters mozeria_common PRIVATE image_save)
