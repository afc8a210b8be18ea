// Popups: shown at once or through the queue, closed with or without the hide animation, the
// on-closed callback run once per show, and pooled popups reused by another feature.
#include "ui/popup_base.h"

#include "engine/audio/audio_source.h"
#include "engine/testing/world.h"
#include "gameplay/presentation_queue.h"
#include "music/sound_effect_manager.h"
#include "support/prefs_store.h"
#include "ui/back_button_handler.h"
#include "ui/popup_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// Shows and closes a small Dialog and checks the order of events, the scale, the active flag and
// the state. Most tests show it directly through ShowNow; one goes through PresentationQueue
// instead. Dialogs and on-closed callbacks append to one shared events list, so a whole run can be
// compared in order. Animations advance only when the world is stepped, so a show or hide is
// followed by enough frames before its end is checked.
constexpr float Frame = 0.02f;
// Ten steps of 0.02 s with the defaults; one frame more is always enough.
constexpr int AnimationFrames = 11;

std::vector<std::string> events;

// Fills its "texts" before or after the base, as the dialogs do.
class Dialog : public PopupBase {
    BW_OBJECT(Dialog, PopupBase)
public:
    // Chooses whether the title is set after or before the base call. Both orders must record the
    // same title, which holds because OnShown of an animated popup comes in a later frame. Called
    // inside the base, it would see a stale title when the base goes first.
    bool baseFirst = true;
    std::string title;
    int shownCalls = 0;
    void ShowWithOptions(const PopupOptions& o) override {
        if (baseFirst) PopupBase::ShowWithOptions(o);
        title = o.titleKey;
        if (!baseFirst) PopupBase::ShowWithOptions(o);
    }
    void OnShown() override {
        ++shownCalls;
        events.push_back("shown " + title);
    }
};

class PopupTest : public bwtest::PrefsStoreTest {
protected:
    void SetUp() override {
        bwtest::PrefsStoreTest::SetUp();
        events.clear();
        // Close plays a sound through this manager, and SoundsPlaying reads its audio source, so
        // both must exist before a popup is closed.
        auto sounds = GameObject::Create("Sounds");
        sounds->AddComponent<engine::AudioSource>();
        sounds->AddComponent<SoundEffectManager>();
    }

    // Without the tween there is no animation to run: Close finishes within the call and OnShown
    // is not called.
    Ref<Dialog> MakePopup(bool animated = true) {
        auto go = GameObject::Create("Popup");
        if (animated) go->AddComponent<ScalePopTween>();
        return go->AddComponent<Dialog>();
    }
    std::shared_ptr<PopupOptions> Options(const std::string& title, const char* onClosedEvent = nullptr) {
        auto o = std::make_shared<PopupOptions>();
        o->titleKey = title;
        if (onClosedEvent) {
            // The name is copied into a string that the callback holds by value, so it does not
            // depend on the caller's pointer when it runs later. With no name given, onClosed
            // stays empty.
            std::string e = onClosedEvent;
            o->onClosed = Callback([e] { events.push_back(e); });
        }
        return o;
    }
    // What the popup manager does for a popup shown at once.
    void ShowNow(const Ref<Dialog>& popup, std::shared_ptr<PopupOptions> o) {
        popup->gameObject()->SetActive(true);
        // The popup shares ownership of the options, so they outlive this call and are still there
        // when the popup closes.
        popup->options = o;
        popup->ShowWithOptions(*o);
    }
    // Tests compare this with a count taken just before Close, because sounds of earlier closes
    // may still be included.
    std::size_t SoundsPlaying() const { return SoundEffectManager::instance->audio->playback().oneShotCount(); }

    engine::testing::World world;
};

TEST_F(PopupTest, ShowAnimatesThenCloseCallsBackHidesAndFinishes) {
    for (bool baseFirst : {true, false}) {
        SCOPED_TRACE(baseFirst ? "base first" : "base last");
        // SetUp runs once for both passes, so the list is cleared by hand.
        events.clear();
        auto popup = MakePopup();
        popup->baseFirst = baseFirst;
        ShowNow(popup, Options("hello", "closed"));
        // The show starts from zero scale within the call, before any frame has run, and reaches
        // full size after the steps.
        EXPECT_EQ(popup->transform()->localScale(), Vector3::zero());
        world.Steps(AnimationFrames, Frame);
        EXPECT_EQ(events, std::vector<std::string>{"shown hello"});
        EXPECT_EQ(popup->transform()->localScale(), Vector3::one());
        EXPECT_EQ(popup->get_State(), PresentationItem::StateNew);  // untouched on this road
        EXPECT_EQ(popup->backKeyId, BackButtonHandler::NoHandle);

        std::size_t before = SoundsPlaying();
        popup->Close();
        EXPECT_EQ(SoundsPlaying(), before + 1);
        // The callback runs inside Close, before the hide has played, so the object is still
        // active here. Only the end of the hide deactivates it and sets StateDone.
        EXPECT_EQ(events.back(), "closed");
        EXPECT_TRUE(popup->gameObject()->activeSelf());
        world.Steps(AnimationFrames, Frame);
        EXPECT_FALSE(popup->gameObject()->activeSelf());
        EXPECT_EQ(popup->get_State(), PresentationItem::StateDone);
        // The hide flattens only the height; width and depth stay at 1. The next show must
        // therefore set the whole scale again.
        EXPECT_EQ(popup->transform()->localScale(), (Vector3{1, 0, 1}));
        EXPECT_TRUE(popup->onClosed);  // the callback stays set
    }
}

TEST_F(PopupTest, ASecondCloseDuringTheHideDoesNothing) {
    auto popup = MakePopup();
    ShowNow(popup, Options("double", "closed"));
    world.Steps(AnimationFrames, Frame);
    popup->Close();
    // Three frames leave the hide unfinished, so the object is still active and only the closing
    // state can stop the two extra calls from playing a sound or running the callback again.
    world.Steps(3, Frame);
    std::size_t sounds = SoundsPlaying();
    popup->Close();
    popup->Close();
    EXPECT_EQ(SoundsPlaying(), sounds);
    world.Steps(AnimationFrames, Frame);
    EXPECT_EQ(events, (std::vector<std::string>{"shown double", "closed"}));
    EXPECT_FALSE(popup->gameObject()->activeSelf());

    popup->Close();  // inactive: nothing
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(PopupTest, WithoutTheHideAnimationCloseFinishesInTheCall) {
    for (bool animatedObject : {true, false}) {
        SCOPED_TRACE(animatedObject ? "animate off" : "no scale-pop tween");
        events.clear();
        auto popup = MakePopup(animatedObject);
        auto o = Options("now", "closed");
        // This is off in both passes; the second also has no tween. Nothing is stepped after
        // Close, so every check below depends on it finishing in the call.
        o->animate = false;
        ShowNow(popup, o);
        if (!animatedObject) {
            EXPECT_EQ(popup->shownCalls, 0);  // no animation, so no OnShown
        }
        std::size_t before = SoundsPlaying();
        popup->Close();
        EXPECT_EQ(SoundsPlaying(), before + 1);
        EXPECT_EQ(events.back(), "closed");
        EXPECT_FALSE(popup->gameObject()->activeSelf());
        EXPECT_EQ(popup->get_State(), PresentationItem::StateDone);
        popup->Close();
        EXPECT_EQ(std::count(events.begin(), events.end(), "closed"), 1);
    }
}

// The pooled object is shown first by one feature with a callback, then by another without.
TEST_F(PopupTest, AReusedPopupRunsOnlyTheCallbackOfItsOwnShow) {
    auto popup = MakePopup();
    ShowNow(popup, Options("purchase", "cancel purchase"));
    popup->Close();
    world.Steps(AnimationFrames, Frame);

    // The callback stays set after a close, so a show without one has to clear it. Otherwise
    // closing the second popup would cancel the purchase again and the count would be 2.
    ShowNow(popup, Options("no connection"));
    world.Steps(AnimationFrames, Frame);
    popup->Close();
    world.Steps(AnimationFrames, Frame);
    EXPECT_EQ(std::count(events.begin(), events.end(), "cancel purchase"), 1);

    ShowNow(popup, Options("confirm", "dismissed"));
    // Dropping the callback after the show but before Close leaves the closing itself unchanged.
    popup->ClearClosedCallback();
    popup->Close();
    world.Steps(AnimationFrames, Frame);
    EXPECT_EQ(std::count(events.begin(), events.end(), "dismissed"), 0);
}

// Closed without a hide one frame into its show (a loading popup), then shown again.
TEST_F(PopupTest, APopupClosedMidShowPlaysItsWholeShowNextTime) {
    auto popup = MakePopup();
    auto o = Options("loading");
    o->animate = false;
    ShowNow(popup, o);
    world.Step(Frame);
    popup->Close();

    ShowNow(popup, Options("no connection"));
    world.Steps(AnimationFrames, Frame);
    // The first show was cut off before its end and counted nothing. One call and full scale show
    // that the second started afresh and was not held back by the unfinished one.
    EXPECT_EQ(popup->shownCalls, 1);
    EXPECT_EQ(popup->transform()->localScale(), Vector3::one());
}

TEST_F(PopupTest, AQueuedPopupShowsInTurnAndReleasesTheQueueWhenClosed) {
    auto queue = GameObject::Create("Queue")->AddComponent<PresentationQueue>();
    auto first = MakePopup();
    auto second = MakePopup();
    for (const auto& popup : {first, second}) {
        popup->options = Options(popup == first ? "first" : "second", "closed");
        // The queue activates a popup when its turn comes, so both start inactive.
        popup->gameObject()->SetActive(false);
    }
    PresentationQueue::EnqueueItem(first);
    PresentationQueue::EnqueueItem(second);
    // With nothing ahead of it, the first popup is shown inside EnqueueItem, before any frame.
    EXPECT_EQ(first->get_State(), PresentationItem::StateShown);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_FALSE(second->gameObject()->activeSelf());

    world.Steps(AnimationFrames, Frame);
    first->Close();
    // The hide has to end before the queue can move on; the six extra frames give it time to show
    // the second popup.
    world.Steps(AnimationFrames + 6, Frame);
    EXPECT_EQ(first->get_State(), PresentationItem::StateDone);
    EXPECT_TRUE(queue->get_CurrentItem() == second);
    EXPECT_TRUE(second->gameObject()->activeSelf());
    world.Steps(AnimationFrames, Frame);
    // The second popup is still open, so its own "closed" is not in the list.
    EXPECT_EQ(events, (std::vector<std::string>{"shown first", "closed", "shown second"}));
}

TEST_F(PopupTest, AFailingCallbackIsReportedAndThePopupStillCloses) {
    auto popup = MakePopup();
    auto o = Options("failing");
    o->onClosed = Callback([] { throw engine::InvalidOperationError("callback failed"); });
    ShowNow(popup, o);
    // The error reaches the caller of Close, yet the hide still runs over the next frames. A popup
    // stuck open would also block the queue behind it.
    EXPECT_THROW(popup->Close(), engine::InvalidOperationError);
    world.Steps(AnimationFrames, Frame);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_EQ(popup->get_State(), PresentationItem::StateDone);
}

// The options are a plain struct, so no world or fixture is needed. Animation is on by default,
// which is why tests that want an immediate close turn it off.
TEST(PopupOptionsDefaults, NewOptions) {
    PopupOptions o;
    EXPECT_FALSE(o.prefab);
    EXPECT_FALSE(o.onClosed);
    EXPECT_EQ(o.intArgument, -1);
    EXPECT_EQ(o.extraHeight, -1.0f);
    EXPECT_TRUE(o.closable);
    EXPECT_TRUE(o.animate);
    EXPECT_FALSE(o.payload.has_value());
}

}  // namespace
