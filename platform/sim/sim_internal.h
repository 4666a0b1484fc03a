// Shared by the simulated device's files: each area's part of sim::Reset.
#pragma once

namespace sim {
namespace internal {

void ResetDisplay();   // display_sim_screen.cpp
void ResetCamera();    // dsvl_sim.cpp
void ResetKeyboard();  // keyboard_sim.cpp
void ResetLauncher();  // launcher_sim.cpp
void ResetVideoOut();  // video_out_sim.cpp

}  // namespace internal
}  // namespace sim
