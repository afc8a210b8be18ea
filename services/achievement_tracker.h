// AchievementTracker: the game's in-game achievements. It learns their thresholds from the
// data tables when the presentation queue shows it (a start-up item, queued after the
// missions), follows the economy's events and the clock's second tick, unlocks an achievement
// when its condition holds, counts the unlocked ones and passes six of them on to the
// leaderboard centre.
//
//   if (AchievementTracker::IsUnlocked(27)) ...
//   AchievementTracker::Instance->IsUnlockedAt(row);        // the list's rows, by table position
//   AchievementTracker::get_UnlockedCount();
//
// Fixed achievements (the row's amount is the threshold):
//   an item's id   its level reaches the amount              on ItemBought of that item
//   26  the stage reaches its last level                     on StageUpgraded
//   27  the tap counter (reason-2 coin gains) reaches it     on coin gains
//   28  taps per second reach it                             on the second tick
//   29  every wheel item is at that level                    on ItemBought
//   30  the coin balance reaches it                          on coin gains
//   31  a draw in [0, amount) comes out 1                    on the second tick
//   32  (once 29 is unlocked) every item at that level       on ItemBought
//   33  the bonus counter (reason 5 coin gains and premium   on both
//       changes of either sign) reaches it
//   34  the restart count, before this restart's increment   on Restarted
//   35  the coin balance reaches it                          on coin gains
//   36  the coin balance reaches it while no item is owned   on coin gains
// A coin change of 0 or less checks nothing. Unlock stores the state, counts it, and reports
// 26, 27, 28, 32, 33 and 34 at 100 percent through GameCenterManager when it exists; its
// callers test IsUnlocked first. Unlocked states and both counters persist and nothing resets
// them, restarts included.
//
// Lookups never add to the indexes: an achievement that has no row (a fixed id, or an item
// without its own row) is left out of its check, logged once per run and id. Until the queue
// has shown the tracker the handlers do nothing.
#pragma once

#include "foundation/callbacks.h"
#include "ui/presentation_item.h"

#include <map>
#include <set>
#include <vector>

class AchievementTracker : public PresentationItem {
    BW_OBJECT(AchievementTracker, PresentationItem)
public:
    static constexpr int LastStageId = 26;
    static constexpr int TapsId = 27;
    static constexpr int TapSpeedId = 28;
    static constexpr int AllItemsLowId = 29;
    static constexpr int CoinsLowId = 30;
    static constexpr int LuckId = 31;
    static constexpr int AllItemsHighId = 32;
    static constexpr int BonusesId = 33;
    static constexpr int RestartsId = 34;
    static constexpr int CoinsHighId = 35;
    static constexpr int NoItemsId = 36;
    // The luck draw unlocks when it comes out this value.
    static constexpr int LuckyDraw = 1;

    static engine::Ref<AchievementTracker> Instance;

    AchievementTracker() = default;
    // A copy starts without indexes or listeners.
    AchievementTracker(const AchievementTracker& other) : PresentationItem(other) {}

    void Awake() override;
    // Follow (leave) the economy's five events and the clock's second tick.
    void OnEnable() override;
    void OnDisable() override;

    // The queue's turn: state 1, the indexes, then done.
    void Show() override;
    void OnClosed() override { state = StateDone; }
    void BuildIndex();
    void BuildIdList();

    static bool IsUnlocked(int id);
    bool IsUnlockedAt(int position) const;
    int get_AchievementCount() const { return achievementCount_; }
    static int get_UnlockedCount();
    static void set_UnlockedCount(int value);
    static void Unlock(int id);
    static void SetUnlocked(int id, int value);
    // The stored counters of achievements 27 and 33.
    static int get_TapCounter();
    static int get_BonusCounter();

    void OnCoinsChanged(double amount, CurrencyReason reason);
    void OnPremiumCurrencyChanged(int amount, CurrencyReason reason);
    void OnItemBought(int itemId);
    void OnStageUpgraded(int level);
    void OnRestarted();
    void OnSecondTick();
    // Every tracked item is at `level` or above (item 0 counts as level 1).
    bool AllItemsAtLeast(int level) const;

    bool get_IndexesBuilt() const { return indexed_; }

private:
    // The amount of an achievement, or false (logged once) when the table has no such row.
    bool TryAmount(int id, int& amount);
    // Unlocks `id` when it is still locked, has a row and `reached(amount)` holds.
    template <class Test>
    void Check(int id, Test reached);
    void CountBonus();

    bool indexed_ = false;
    int achievementCount_ = 0;
    std::map<int, int> amountsById_;
    std::vector<int> trackedItemIds_;
    std::map<int, int> idsByPosition_;
    std::set<int> reportedMissing_;
};
