#include "engine/audio/sound_library_quiet.h"

#include <dlfcn.h>

namespace engine {
namespace {

// The libraries' handler types, as their headers declare them.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetHandler = int (*)(AlsaErrorHandler);
using JackMessageHandler = void (*)(const char* message);
using JackSetHandler = void (*)(JackMessageHandler);

void AlsaSilent(const char*, int, const char*, int, const char*, ...) {}
void JackSilent(const char*) {}

// The library's handle, kept loaded for the process so the handler set in it stays in place
// when SDL loads the same library; null when it is not installed.
void* Library(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_GLOBAL); }

template <class Setter, class Handler>
void SetHandler(void* library, const char* setter, Handler handler) {
    if (!library) return;
    if (auto set = reinterpret_cast<Setter>(dlsym(library, setter))) set(handler);
}

}  // namespace

void QuietSoundLibraries() {
    static const bool done = [] {
        SetHandler<AlsaSetHandler>(Library("libasound.so.2"), "snd_lib_error_set_handler", &AlsaSilent);
        void* jack = Library("libjack.so.0");
        SetHandler<JackSetHandler>(jack, "jack_set_error_function", &JackSilent);
        SetHandler<JackSetHandler>(jack, "jack_set_info_function", &JackSilent);
        return true;
    }();
    (void)done;
}

}  // namespace engine
