// FacebookManager: the scene's social component. Each time the main screen opens it
// initialises the social kit, or, once initialised, reports the app as activated. This build
// holds that step (logged); login, friends and sharing join it later.
//
//   FacebookManager::Instance->InitOrActivate();
#pragma once

#include "engine/script/mono_behaviour.h"

class FacebookManager : public engine::MonoBehaviour {
    BW_OBJECT(FacebookManager, engine::MonoBehaviour)
public:
    static engine::Ref<FacebookManager> Instance;

    void Awake() override;

    // Not initialised: Init; otherwise the app-activation event.
    void InitOrActivate();
    void Init();

    bool get_IsInitialized() const { return initialized_; }
    int get_Activations() const { return activations_; }

private:
    void Activate();

    bool initialized_ = false;
    int activations_ = 0;
};
