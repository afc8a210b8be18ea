/*
 * Pins down the event and callback types, partly at compile time and partly at run time. The
 * static assertions fix which argument orders and conversions the currency handlers accept, so a
 * loosened type stops this test from building. The run-time tests add free functions, lambdas or
 * object-and-member pairs to an EventOf, raise it, and compare what was recorded. Free functions
 * record into g_calls, which the tests share and the fixture clears before each of them.
 */
#include "foundation/callbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

// The amount and the reason of a currency event cannot be swapped.
static_assert(std::is_invocable_v<CoinsChangedHandler, double, CurrencyReason>);
static_assert(!std::is_invocable_v<CoinsChangedHandler, CurrencyReason, double>);
static_assert(!std::is_invocable_v<CoinsChangedHandler, double, int>);
// A function whose parameters stand in the other order cannot even be wrapped, so the mistake
// shows where the handler is made and not only where it is raised.
static_assert(!std::is_constructible_v<CoinsChangedHandler, void (*)(CurrencyReason, double)>);
static_assert(std::is_invocable_v<PremiumChangedHandler, int, CurrencyReason>);
static_assert(!std::is_invocable_v<PremiumChangedHandler, CurrencyReason, int>);
// The swap is caught because neither side converts implicitly; a bare int is refused as a reason
// for the same cause.
static_assert(!std::is_convertible_v<CurrencyReason, double>);
static_assert(!std::is_convertible_v<int, CurrencyReason>);
// Any code travels, also the ones that only the reward data knows.
static_assert(ToCode(ToCurrencyReason(42)) == 42);
static_assert(ToCurrencyReason(5) == CurrencyReason::BonusReward);
static_assert(ToCode(CurrencyReason::DisplayUpdate) == 15);

std::vector<std::string> g_calls;

void First() { g_calls.push_back("first"); }
void Second() { g_calls.push_back("second"); }

struct Listener {
    std::vector<std::pair<double, CurrencyReason>> coins;
    std::vector<std::pair<int, CurrencyReason>> premium;
    void OnCoins(double amount, CurrencyReason reason) { coins.emplace_back(amount, reason); }
    void OnPremium(int amount, CurrencyReason reason) { premium.emplace_back(amount, reason); }
};

class CallbacksTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
};

TEST_F(CallbacksTest, HandlersRunInOrderAndAsOftenAsAdded) {
    EventOf<Callback> tick;
    tick.Add(&First);
    tick.Add(&Second);
    tick.Add(&First);
    tick.Raise();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "second", "first"}));

    // One remove takes one occurrence, the latest.
    g_calls.clear();
    // The list is first, second, first. Dropping the last occurrence leaves first, second, while
    // dropping the earliest would leave second, first.
    tick.Remove(&First);
    tick.Raise();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(CallbacksTest, RemovingAHandlerNeverAddedChangesNothing) {
    EventOf<ChangeCallback> changed;
    changed.Add(&First);
    changed.Remove(&Second);
    // A freshly wrapped lambda equals no handler in the list, so the count stays at 1.
    changed.Remove(Callback([] {}));
    changed.Raise();
    EXPECT_EQ(g_calls, std::vector<std::string>{"first"});
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(CallbacksTest, RaisingWithoutHandlersDoesNothing) {
    EventOf<IntCallback> bought;
    EXPECT_NO_THROW(bought.Raise(3));
    EventOf<Callback> tick;
    EXPECT_NO_THROW(tick.Raise());

    // A completion callback may be empty: receivers test it before they invoke it.
    Callback onDone;
    EXPECT_FALSE(onDone);
    onDone = Callback(&First);
    ASSERT_TRUE(onDone);
    onDone();
    EXPECT_EQ(g_calls, std::vector<std::string>{"first"});
}

TEST_F(CallbacksTest, CurrencyChangesCarryAmountThenReason) {
    Listener listener;
    EventOf<CoinsChangedHandler> coinsChanged;
    EventOf<PremiumChangedHandler> premiumChanged;
    // The braces pair an object with a member function. The handler points at listener, which is
    // declared before the events and so outlives them.
    coinsChanged.Add({&listener, &Listener::OnCoins});
    premiumChanged.Add({&listener, &Listener::OnPremium});

    coinsChanged.Raise(-250.0, CurrencyReason::Purchase);  // coins spent on a level
    premiumChanged.Raise(30, CurrencyReason::Purchase);    // premium currency bought
    coinsChanged.Raise(12.5, ToCurrencyReason(21));        // a reward's own code

    ASSERT_EQ(listener.coins.size(), 2u);
    EXPECT_EQ(listener.coins[0], std::make_pair(-250.0, CurrencyReason::Purchase));
    EXPECT_EQ(ToCode(listener.coins[1].second), 21);
    ASSERT_EQ(listener.premium.size(), 1u);
    EXPECT_EQ(listener.premium[0], std::make_pair(30, CurrencyReason::Purchase));

    // The same object and member function is the same handler.
    coinsChanged.Remove({&listener, &Listener::OnCoins});
    // The handler is gone, so this raise adds no third entry.
    coinsChanged.Raise(1.0, CurrencyReason::IncomeTick);
    EXPECT_EQ(listener.coins.size(), 2u);
}

TEST_F(CallbacksTest, RequestResultsArriveAsATable) {
    std::string seen;
    // The text is read only when "ok" is true, so "timeout" below is passed over and "failed" is
    // stored.
    HashtableCallback onResult = [&](const engine::Hashtable& result) {
        seen = result["ok"].AsBool() ? result["text"].AsString() : "failed";
    };
    onResult(engine::Hashtable{{"ok", true}, {"text", "Verse|0|12"}});
    EXPECT_EQ(seen, "Verse|0|12");
    onResult(engine::Hashtable{{"ok", false}, {"text", "timeout"}});
    EXPECT_EQ(seen, "failed");

    EventOf<BoolCallback> done;
    bool outcome = false;
    done.Add([&](bool ok) { outcome = ok; });
    done.Raise(true);
    EXPECT_TRUE(outcome);
}

}  // namespace
