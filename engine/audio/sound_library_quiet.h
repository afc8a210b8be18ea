// Keeps the sound libraries that SDL's audio drivers load from printing to the terminal: on a
// machine without a sound device the ALSA library reports every card it cannot open and the
// JACK client every server it cannot reach, each straight to standard error, before SDL gives
// up on them. The mixer reports the outcome itself in one line of the game's log.
//
//   QuietSoundLibraries();   // before SDL's audio subsystem starts; once is enough
//
// Each library gets its own error handler, the way it documents for silencing it: a library
// that is not installed is passed over (SDL cannot use it either). Calling it again does
// nothing.
#pragma once

namespace engine {

void QuietSoundLibraries();

}  // namespace engine
