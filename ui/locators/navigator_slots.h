// The locators through which the navigator and the interface state find their scene objects:
// NavigatorSlotA to D each hold one page's ScreenEntry (screens 4, 0, 2 and 3), StageLocator
// the stage upgrade panel and the entry of screen 1. The first of each class to wake stays
// the instance; a later one leaves it in place.
//
//   auto entry = NavigatorSlotB::instance->entry;              // screen 0
//   auto panel = StageLocator::instance->stagePanel;
#pragma once

#include "engine/script/mono_behaviour.h"
#include "ui/navigation/screen_navigator.h"

class LevelUpgradePanel;

// One first-kept locator class per slot.
template <class Self>
class FirstKeptLocator : public engine::MonoBehaviour {
public:
    static inline engine::Ref<Self> instance;

    void Awake() override {
        if (!instance) instance = static_cast<Self*>(this);
    }

protected:
    FirstKeptLocator() = default;
    FirstKeptLocator(const FirstKeptLocator& other) : MonoBehaviour(other) {}
};

#define BW_NAVIGATOR_SLOT(Name)                                 \
    class Name : public FirstKeptLocator<Name> {                \
        BW_OBJECT(Name, engine::MonoBehaviour)                  \
    public:                                                     \
        engine::Ref<ScreenEntry> entry;                         \
        Name() = default;                                       \
        Name(const Name&) = default;                            \
    };

BW_NAVIGATOR_SLOT(NavigatorSlotA)  // screen 4
BW_NAVIGATOR_SLOT(NavigatorSlotB)  // screen 0
BW_NAVIGATOR_SLOT(NavigatorSlotC)  // screen 2
BW_NAVIGATOR_SLOT(NavigatorSlotD)  // screen 3
#undef BW_NAVIGATOR_SLOT

class StageLocator : public FirstKeptLocator<StageLocator> {
    BW_OBJECT(StageLocator, engine::MonoBehaviour)
public:
    engine::Ref<LevelUpgradePanel> stagePanel;
    engine::Ref<ScreenEntry> entry;  // screen 1

    StageLocator() = default;
    StageLocator(const StageLocator&) = default;
};
