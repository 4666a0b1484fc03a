# Keyboard: GetAsyncKeyState. The core keeps each key's state; the real device
# feeds it the X server's raw key events (XInput2), so Escape is seen
# whichever window has the focus; the simulated one, the keys a test presses.
target_sources(platform_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/core/keyboard.cpp)

target_sources(platform_real PRIVATE ${CMAKE_CURRENT_LIST_DIR}/real/keyboard_xinput2.cpp)
pkg_check_modules(KEYBOARD_XI REQUIRED IMPORTED_TARGET GLOBAL x11 xi)
target_link_libraries(platform_real PRIVATE PkgConfig::KEYBOARD_XI)

target_sources(platform_sim PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sim/keyboard_sim.cpp)
