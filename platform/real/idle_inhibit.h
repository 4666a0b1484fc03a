// Idle inhibition on the session bus (idle_inhibit_dbus.cpp), beside the X
// screen saver extension (screensaver_x11.cpp).
#pragma once

namespace real {

// Asks the desktop to hold its screen saver and idle actions off (inhibit)
// or lets them go again. One request at most is held: inhibiting while one
// is held, or releasing while none is, changes nothing. True when a service
// holds our request (inhibit) or none is held any more (release). Without a session bus, or with neither service on
// it, nothing happens and nothing is said. Main thread only.
bool SessionIdleInhibit(bool inhibit);

// Where no session bus is to be found, sees to it that none is started for
// us: libdbus and GIO would start one through dbus-launch (for SDL's start,
// for GTK's accessibility bridge), and it would outlive the program. Called
// before SDL and GTK start; the address it sets is one nothing connects to.
// (The first variable a process adds goes into a copy of the environment and
// frees nothing, so a camera thread reading it meanwhile reads no freed
// memory; the program adds none before.)
void DoWithoutMissingSessionBus();

}  // namespace real
