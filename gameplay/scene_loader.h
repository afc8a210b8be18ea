// SceneLoader: the component of the small loader scene the app starts with. It marks that the
// loader ran and loads the main scene asynchronously.
#pragma once

#include "engine/script/mono_behaviour.h"

class SceneLoader : public engine::MonoBehaviour {
    BW_OBJECT(SceneLoader, engine::MonoBehaviour)
public:
    static void Methods(engine::MethodTable<SceneLoader>& t) { t.Add("LoadSceneRoutine", &SceneLoader::LoadSceneRoutine); }

    void Start() override;
    // Marks the loader as run, waits for the main scene's load, and ends.
    engine::Coroutine LoadSceneRoutine();
};
