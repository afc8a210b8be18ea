#include "gameplay/presentation_queue.h"

#include "engine/log/log.h"
#include "ui/game_object_pool.h"

#include <cstdint>
#include <exception>
#include <string>

using engine::Ref;

Ref<PresentationQueue> PresentationQueue::Instance;

void PresentationQueue::Awake() { Instance = this; }

void PresentationQueue::OnDestroy() {
    for (const Ref<PresentationItem>& item : pending_) Release(item);
    pending_.clear();
}

void PresentationQueue::EnqueueItem(const Ref<PresentationItem>& item) { Instance->Enqueue(item); }
void PresentationQueue::AddItem(const Ref<PresentationItem>& item) { Instance->AddToList(item); }
void PresentationQueue::EnqueueFirst(const Ref<PresentationItem>& item) { Instance->InsertFirst(item); }
void PresentationQueue::StartPresenting() { Instance->Begin(); }
void PresentationQueue::SkipCurrent() { Instance->Skip(); }

void PresentationQueue::Enqueue(const Ref<PresentationItem>& item) {
    pending_.push_back(item);
    Hold(item);
    if (state_ == QueueState::Idle) {
        state_ = QueueState::Presenting;
        ShowNext();
    }
}

void PresentationQueue::AddToList(const Ref<PresentationItem>& item) {
    if (state_ != QueueState::Idle) return;
    pending_.push_back(item);
    Hold(item);
}

void PresentationQueue::InsertFirst(const Ref<PresentationItem>& item) {
    if (state_ != QueueState::Idle) return;
    pending_.insert(pending_.begin(), item);
    Hold(item);
}

void PresentationQueue::Begin() {
    if (state_ != QueueState::Idle || pending_.empty()) return;
    state_ = QueueState::Presenting;
    ShowNext();
}

void PresentationQueue::Skip() {
    if (!longWait_) return;
    longWait_ = false;
    Advance();
}

void PresentationQueue::Clear() {
    for (const Ref<PresentationItem>& item : pending_) Release(item);
    pending_.clear();
}

void PresentationQueue::ShowNext() {
    // An item destroyed while it waited cannot be shown; it is passed over.
    while (!pending_.empty() && !pending_.front()) {
        Release(pending_.front());
        pending_.erase(pending_.begin());
    }
    if (pending_.empty()) {
        // Only destroyed items were left: nothing is shown, so the queue goes idle.
        GoIdle();
        return;
    }
    current_ = pending_.front();
    pending_.erase(pending_.begin());
    Release(current_);
    // A new generation retires the previous item's routine (still running after a skip), so
    // each item is moved past exactly once.
    std::uint64_t generation = ++generation_;
    StopCoroutine(routine_);
    routine_ = {};
    // An item whose Show fails counts as done, so a broken item (a bad saved mission, say)
    // cannot hold up everything queued behind it.
    const std::string itemName = current_->gameObject()->name();
    bool failed = false;
    try {
        current_->Show();
    } catch (const std::exception& error) {
        failed = true;
        engine::Debug::LogError("Presentation item " + itemName +
                                " failed to show and is passed over: " + error.what());
    }
    if (generation != generation_) return;  // Show itself moved the queue on
    if (failed) {
        longWait_ = false;
        Advance();
        return;
    }
    engine::CoroutineHandle routine = StartCoroutine(WaitForItemRoutine(generation));
    // The routine's first check may already have moved on to a further item.
    if (generation == generation_) routine_ = routine;
}

void PresentationQueue::Advance() {
    if (!pending_.empty()) {
        ShowNext();
        return;
    }
    GoIdle();
}

void PresentationQueue::GoIdle() {
    ++generation_;
    StopCoroutine(routine_);
    routine_ = {};
    state_ = QueueState::Idle;
}

engine::Coroutine PresentationQueue::WaitForItemRoutine(std::uint64_t generation) {
    waited_ = 0.0f;
    longWait_ = false;
    for (;;) {
        if (current_ && current_->get_State() == PresentationItem::StateDone) {
            longWait_ = false;
            Advance();
            co_return;
        }
        co_yield engine::WaitForSeconds(PollSeconds);
        if (generation != generation_) co_return;
        waited_ += PollSeconds;
        if (waited_ >= FullSecond) {
            longWait_ = true;
            if (!current_ || !current_->gameObject()->activeSelf()) {
                longWait_ = false;
                Advance();
                co_return;
            }
            waited_ = 0.0f;
        }
    }
}

void PresentationQueue::Hold(const Ref<PresentationItem>& item) {
    if (item) GameObjectPool::Hold(item->gameObject());
}

void PresentationQueue::Release(const Ref<PresentationItem>& item) {
    if (item) GameObjectPool::Release(item->gameObject());
}
