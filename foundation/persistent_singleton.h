// PersistentSingleton<T>: the base of script components that exist once per type, are found
// or created on first use and survive level loads. T derives from PersistentSingleton<T>.
//
// get_Instance: when no live instance is held, it takes the one T found in the loaded scenes
// (an error is logged when there are several; the first is used), or creates a game object
// named "~" plus T's class name with a T on it, kept across level loads. The native bridges
// send their messages to objects so named.
//
// Once the application quits, or once the instance this base created is destroyed, it creates
// nothing more: it warns and returns what it holds (a handle that reads null once destroyed).
// A duplicate, or an instance found in a scene and destroyed with that scene, stops nothing:
// the next call finds or creates a fresh one.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/player_loop.h"
#include "engine/log/log.h"
#include "engine/script/mono_behaviour.h"

#include <mutex>
#include <string>

template <class T>
class PersistentSingleton : public engine::MonoBehaviour {
public:
    static engine::Ref<T> get_Instance() {
        if (quitting_ || engine::PlayerLoop::quitRequested()) {
            engine::Debug::LogWarning(std::string("Singleton of ") + ClassName() +
                                      " asked for while the application quits; no new instance is made");
            return instance_;
        }
        std::lock_guard<std::recursive_mutex> lock(lock_);
        if (instance_) return instance_;

        std::vector<engine::Ref<T>> found = engine::Object::FindObjectsOfType<T>();
        if (!found.empty()) {
            instance_ = found.front();
            created_ = false;
            if (found.size() > 1) {
                engine::Debug::LogError(std::string("There are ") + std::to_string(found.size()) + " " +
                                        ClassName() + " objects in the scene; using the first");
                return instance_;
            }
            engine::Debug::Log(std::string("Singleton of ") + ClassName() + " found on " +
                               instance_->gameObject()->name());
            return instance_;
        }

        engine::Ref<engine::GameObject> go = engine::GameObject::Create(std::string("~") + ClassName());
        instance_ = go->AddComponent<T>();
        created_ = true;
        engine::Object::DontDestroyOnLoad(go);
        engine::Debug::Log(std::string("Singleton of ") + ClassName() + " created on " + go->name() +
                           ", kept across level loads");
        return instance_;
    }

    // The instance this base created is gone: the application is shutting down.
    void OnDestroy() override {
        if (created_ && instance_ == static_cast<T*>(this)) quitting_ = true;
    }

    // Forgets the held instance and the quitting state (tests that start a fresh engine).
    static void ResetForTesting() {
        instance_ = nullptr;
        created_ = false;
        quitting_ = false;
    }

private:
    static const char* ClassName() { return T::StaticClass().name(); }

    static inline engine::Ref<T> instance_;
    static inline std::recursive_mutex lock_;
    static inline bool quitting_ = false;
    static inline bool created_ = false;
};
