// PresentationQueue: the scene component that shows presentation items strictly one at a time
// (the start-up initialisers, bonus events, queued popups, the reload screen).
//
// Showing an item takes it from the front of the list and calls its Show. A waiting routine
// then checks at once, and after every 0.1 seconds of game time, whether the item reads state 2;
// each full second of waiting it also marks the item as shown long enough to be skipped and
// releases it when it was destroyed or its game object's own active flag is off. Once the
// item is released the next one is shown, or the queue goes idle. An item whose Show throws is
// logged with its object's name and counts as done.
//
// While an item waits in the list its game object is held in the object pool, so a queued
// popup that sits inactive is never handed out again to someone else.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "ui/presentation_item.h"

#include <cstdint>
#include <vector>

class PresentationQueue : public engine::MonoBehaviour {
    BW_OBJECT(PresentationQueue, engine::MonoBehaviour)
public:
    enum class QueueState { Idle = 0, Presenting = 1 };

    // Seconds between two checks of the current item, and the waiting after which the item
    // may be skipped and is tested for being gone.
    static constexpr float PollSeconds = 0.1f;
    static constexpr float FullSecond = 1.0f;

    // The scene's instance, published in Awake.
    static engine::Ref<PresentationQueue> Instance;

    PresentationQueue() = default;
    // A copy starts idle with an empty list.
    PresentationQueue(const PresentationQueue& other) : MonoBehaviour(other) {}

    void Awake() override;
    void OnDestroy() override;

    // On the instance (a missing instance is a null-reference failure):
    // appends the item and starts presenting when the queue is idle.
    static void EnqueueItem(const engine::Ref<PresentationItem>& item);
    // Appends only while idle; never starts.
    static void AddItem(const engine::Ref<PresentationItem>& item);
    // Inserts at the front only while idle; never starts.
    static void EnqueueFirst(const engine::Ref<PresentationItem>& item);
    // When idle and something waits: starts presenting. An empty list leaves the queue idle,
    // so a later EnqueueItem starts it.
    static void StartPresenting();
    // After the current item has been waited on for a full second: moves on at once. The
    // skipped item is not told and keeps its state and its object.
    static void SkipCurrent();

    void Enqueue(const engine::Ref<PresentationItem>& item);
    void AddToList(const engine::Ref<PresentationItem>& item);
    void InsertFirst(const engine::Ref<PresentationItem>& item);
    void Begin();
    void Skip();
    // Empties the waiting list.
    void Clear();

    QueueState get_State() const { return state_; }
    bool get_IsPresenting() const { return state_ == QueueState::Presenting; }
    const engine::Ref<PresentationItem>& get_CurrentItem() const { return current_; }
    int get_PendingCount() const { return static_cast<int>(pending_.size()); }
    bool get_LongWait() const { return longWait_; }

private:
    void ShowNext();
    void Advance();
    void GoIdle();
    engine::Coroutine WaitForItemRoutine(std::uint64_t generation);
    void Hold(const engine::Ref<PresentationItem>& item);
    void Release(const engine::Ref<PresentationItem>& item);

    std::vector<engine::Ref<PresentationItem>> pending_;
    engine::CoroutineHandle routine_;
    engine::Ref<PresentationItem> current_;
    QueueState state_ = QueueState::Idle;
    float waited_ = 0.0f;
    bool longWait_ = false;
    // Counts the routines started; only the latest one acts.
    std::uint64_t generation_ = 0;
};
