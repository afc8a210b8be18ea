// ItemFlyEffect: small sprites that pop up above the item places and fade out when the
// characters appear (the crowd launches it on every stage tap). This build has no item
// places to fly from yet, so a launch shows nothing; the places, their pooled sprites and the
// flight join it later.
//
//   crowd->itemFlyEffect->Launch();
//
// A launch never fails and never waits; it is counted.
#pragma once

#include "engine/script/mono_behaviour.h"

class ItemFlyEffect : public engine::MonoBehaviour {
    BW_OBJECT(ItemFlyEffect, engine::MonoBehaviour)
public:
    ItemFlyEffect() = default;
    ItemFlyEffect(const ItemFlyEffect& other) : MonoBehaviour(other) {}

    // One sprite per item place; with none, nothing flies.
    void Launch();

    int get_SourceCount() const { return 0; }
    int get_LaunchCount() const { return launches_; }

private:
    int launches_ = 0;
};
