# The display area: run-time modules ("ddraw.dll"), the window, menu, message,
# cursor, metrics and screen-saver calls, and DirectDraw.
target_sources(platform_sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sim/modules_sim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim/display_sim_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim/user32_sim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim/ddraw_sim.cpp)
