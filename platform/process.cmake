# Process services (kernel32, ole32): CreateThread, Sleep, ExitProcess,
# CoInitialize and the last error. The core keeps the last error and its
# words; the devices start threads, sleep and end the process.
target_sources(platform_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/core/process.cpp)
target_sources(platform_real PRIVATE ${CMAKE_CURRENT_LIST_DIR}/real/process_posix.cpp)
target_sources(platform_sim PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sim/process_sim.cpp)
