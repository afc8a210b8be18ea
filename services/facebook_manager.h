// FacebookManager: the scene's social component. Each time the main screen opens it
// initialises the social kit, or, once initialised, reports the app as activated. This build
// holds that step (logged); login, friends and sharing join it later.
//
//   FacebookManager::Instance->InitOrActivate();
//   auto picture = FacebookManager::Instance->GetRandomFriendPicture();   // none yet
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/script/mono_behaviour.h"

#include <memory>

class FacebookManager : public engine::MonoBehaviour {
    BW_OBJECT(FacebookManager, engine::MonoBehaviour)
public:
    static engine::Ref<FacebookManager> Instance;

    void Awake() override;

    // Not initialised: Init; otherwise the app-activation event.
    void InitOrActivate();
    void Init();
    // A downloaded picture of a random friend; none while no friend's picture is loaded,
    // which in this build is always.
    std::shared_ptr<engine::Sprite> GetRandomFriendPicture() const { return nullptr; }

    bool get_IsInitialized() const { return initialized_; }
    int get_Activations() const { return activations_; }

private:
    void Activate();

    bool initialized_ = false;
    int activations_ = 0;
};
