// The native application controller. The platform's low-memory notice reaches the game as the
// message "applicationDidReceiveMemoryWarning" with "memory warning" to "~TBAppController".
// Whatever notices memory pressure on this platform calls this entry point to send it.
#pragma once

extern "C" {
void TBAppController_applicationDidReceiveMemoryWarning();
}
