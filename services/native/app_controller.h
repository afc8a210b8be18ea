// The native application controller: what the game adds to the platform's own. At launch it
// registers the user notification settings the reminders need (badge, sound and alert,
// without categories) on systems from 8.0 on; when the platform warns of low memory
// (platform/ios/memory.h on this one) it sends "applicationDidReceiveMemoryWarning" with
// "memory warning" to "~TBAppController". A warning before that object exists is not
// delivered, as on the device.
//
//   TBAppController_didFinishLaunching();                       // main(), before the first scene
//   platform::MemoryPressure::Start(&TBAppController_applicationDidReceiveMemoryWarning);
#pragma once

extern "C" {
void TBAppController_didFinishLaunching();
void TBAppController_applicationDidReceiveMemoryWarning();
}
