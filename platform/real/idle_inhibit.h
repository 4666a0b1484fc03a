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

}  // namespace real
