// The handler types of the events and completion callbacks that connect the subsystems, and
// the reason code that travels with every change of a currency balance.
//
// A callback type is a delegate: a free function, an object plus member function, or a
// callable. An event is a multicast list of them, declared as EventOf<Type>; its owner offers
// add_ and remove_ accessors. Handlers run in the order added, a handler added twice runs
// twice, and remove takes out the latest equal one. Raising an event without handlers does
// nothing, so events need no placeholder handler. Completion callbacks passed into an
// operation may be empty; the receiver tests them before invoking.
#pragma once

#include "engine/core/event.h"
#include "engine/runtime/collections.h"

#include <cstdint>

// Why a currency balance changed. A distinct type, so that the amount and the reason of a
// currency event cannot be swapped by accident; it carries any int, because reward records
// bring codes of their own.
enum class CurrencyReason : std::int32_t {
    IncomeTick = 1,        // the once-per-second item income
    StageTap = 2,          // the income of a tap on the stage
    OfflineEarnings = 3,   // earnings credited for time away, collected
    BonusReward = 5,       // a reward's coins or premium currency
    SinglePremium = 10,    // one unit of premium currency
    Purchase = 11,         // coins spent on levels and upgrades, premium currency bought
    PremiumExchange = 12,  // coins received for premium currency
    DailyGift = 14,        // the premium currency of the daily gift
    DisplayUpdate = 15,    // a step of the displayed-coins smoothing
};

constexpr CurrencyReason ToCurrencyReason(std::int32_t code) { return static_cast<CurrencyReason>(code); }
constexpr std::int32_t ToCode(CurrencyReason reason) { return static_cast<std::int32_t>(reason); }

using Callback = engine::Delegate<void()>;
using ChangeCallback = engine::Delegate<void()>;
using BoolCallback = engine::Delegate<void(bool)>;
using IntCallback = engine::Delegate<void(int)>;
// Amount first (positive when earned, negative when spent), reason second.
using CoinsChangedHandler = engine::Delegate<void(double, CurrencyReason)>;
using PremiumChangedHandler = engine::Delegate<void(int, CurrencyReason)>;
// The result of a request: a table with an ok flag and the reply or the error text.
using HashtableCallback = engine::Delegate<void(const engine::Hashtable&)>;

namespace callbacks_detail {
template <class D>
struct EventOfDelegate;
template <class Sig>
struct EventOfDelegate<engine::Delegate<Sig>> {
    using type = engine::Event<Sig>;
};
}  // namespace callbacks_detail

// The event whose handlers are of callback type D: EventOf<Callback> SecondTick;
template <class D>
using EventOf = typename callbacks_detail::EventOfDelegate<D>::type;
