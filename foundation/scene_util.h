// Helpers for the scene graph, the debug-log hooks that the whole game calls, and two trivial
// scene components.
#pragma once

#include "engine/core/transform.h"
#include "engine/script/mono_behaviour.h"

#include <string_view>

class SceneUtil {
public:
    // The first descendant of root (never root itself) named exactly `name`, searched depth
    // first in child order; null when none. A null root throws NullReferenceError.
    static engine::Ref<engine::Transform> FindDescendant(const engine::Ref<engine::Transform>& root,
                                                         std::string_view name);
    // Re-parents child under parent so that its scale relative to the parent's root stays as
    // it was (under a root of scale 1: its world scale).
    static void SetParentKeepScale(const engine::Ref<engine::Transform>& child,
                                   const engine::Ref<engine::Transform>& parent);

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

// A script component with no fields and no behaviour (a marker in scenes).
class EmptyBehaviour : public engine::MonoBehaviour {
    BW_OBJECT(EmptyBehaviour, engine::MonoBehaviour)
};
