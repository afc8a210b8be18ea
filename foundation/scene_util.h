// Helpers for the scene graph and the debug-log hooks that the whole game calls.
#pragma once

#include <string_view>

class SceneUtil {
public:
    // Debug-log hooks. They mark the places where the game reports progress and oddities;
    // they are switched off in this build, so nothing reaches the engine's log through them.
    static void Log(std::string_view) {}
    static void LogText(std::string_view) {}
    template <class T>
    static void LogObject(const T&) {}
    template <class T>
    static void LogMessage(const T&) {}
    template <class T>
    static void LogWithContext(std::string_view, const T&) {}
    static void LogNothingA() {}
    static void LogNothingB() {}

    // The engine texture-format number with which the square textures for downloaded artwork
    // are created.
    static int get_DownloadTextureFormat() { return 30; }
};
