#include "services/economy_manager.h"

engine::Ref<EconomyManager> EconomyManager::Instance;

void EconomyManager::Awake() { Instance = this; }
