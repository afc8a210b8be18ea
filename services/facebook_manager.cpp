#include "services/facebook_manager.h"

#include "engine/log/log.h"

engine::Ref<FacebookManager> FacebookManager::Instance;

void FacebookManager::Awake() { Instance = this; }

void FacebookManager::InitOrActivate() {
    if (!initialized_)
        Init();
    else
        Activate();
}

void FacebookManager::Init() {
    initialized_ = true;
    engine::Debug::Log("Social kit initialised");
    // The kit reports its initialisation complete with an activation.
    Activate();
}

void FacebookManager::Activate() {
    ++activations_;
    engine::Debug::Log("Social kit: app activated");
}
