#include "ui/effects/item_fly_effect.h"

void ItemFlyEffect::Launch() { ++launches_; }
