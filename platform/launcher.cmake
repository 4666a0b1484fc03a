# What a desktop's launcher expects of the program: its windows carry the
# application id as their class and the program's icon, and a start from the
# menu that ends in an error shows the error in a dialog (launcher.h).
target_compile_definitions(platform_real PRIVATE MOZERIA_APP_ID="${MOZERIA_APP_ID}")
target_sources(platform_real PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/real/program_identity_sdl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/program_identity_gtk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/fatal_error_watch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real/fatal_error_dialog_gtk.cpp)
# GTK 3 for the dialog; the display area links it too.
pkg_check_modules(LAUNCHER_GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
target_link_libraries(platform_real PRIVATE PkgConfig::LAUNCHER_GTK)

target_sources(platform_sim PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sim/launcher_sim.cpp)
