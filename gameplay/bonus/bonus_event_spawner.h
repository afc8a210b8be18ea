// BonusEventSpawner: counts the random bonus events down and queues them in the presentation
// queue. It is the last start-up item of the queue. This build holds its start-up turn; the
// events themselves join it later.
#pragma once

#include "ui/presentation_item.h"

class BonusEventSpawner : public PresentationItem {
    BW_OBJECT(BonusEventSpawner, PresentationItem)
public:
    static engine::Ref<BonusEventSpawner> Instance;

    void Awake() override;

    // The queue's turn: state 1, then done.
    void Show() override;
    void OnClosed() override { state = StateDone; }

    // A level reload was asked for: the flying bonus of the first event hands back what it
    // carries. With no flying bonus on the stage there is nothing to hand back.
    void OnFlyingBonusTapped() {}
};
