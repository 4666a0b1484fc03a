# Keyboard: GetAsyncKeyState. The real side watches the X server's raw key
# events (XInput2), so Escape is seen whichever window has the focus.
target_sources(platform_real PRIVATE ${CMAKE_CURRENT_LIST_DIR}/real/keyboard_xinput2.cpp)
pkg_check_modules(KEYBOARD_XI REQUIRED IMPORTED_TARGET GLOBAL x11 xi)
target_link_libraries(platform_real PRIVATE PkgConfig::KEYBOARD_XI)

target_sources(platform_sim PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sim/keyboard_sim.cpp)
