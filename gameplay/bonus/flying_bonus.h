// FlyingBonus: the bonus event of kind 0 (every 10 to 20 counted seconds): an icon circles the
// stage, hovering up and down, while the screen badge points towards it. Touching it earns its
// reward: the bonus spins and drops out of sight, and the reward flies as a floating number
// to the HUD and is granted when it arrives. After five seconds of flight it heads for a
// character of the crowd, which carries it off: then it leaves without a reward. About one
// appearance in fourteen, while a rewarded video can be watched, it is a video bonus:
// touching it offers a bigger reward for watching a video.
//
//   bonus->Setup(BonusEventKind::FlyingBonus);   // the spawner's start-up turn
//   bonus->StartCountdown(-1);                   // the reward and the kind of the next one
//   bonus->OnReloadRequested();                  // a level reload sends it away
//
// The component sits on the pivot at the stage's centre: turning the pivot about z moves the
// visual child, which stands at the flight radius and carries the icon, whose object has the
// touch collider. A press on that collider reaches OnPointerDown through the event system
// (BonusTouchRaycaster on the stage camera), only while the collider is on: from the launch
// until the bonus leaves or its icon is hidden.
//
// Mode: 0 not flying -> launch -> 1 flying -> (5 s, a character free) -> 2 heading -> (within
// 1 degree of it) -> 3 carried -> carry done -> leave -> 0. From 1, 2 or 3 a touch leads to 4
// touched -> the tap routine -> Finish. The timer state stays shown from the launch until
// Finish, so the next countdown starts only once the bonus has gone.
//
// What callers rely on:
// - StartCountdown(-1) draws r in 0..99: r <= 6 with a video ready makes the next appearance
//   a video bonus (reward from the video table), otherwise a plain one (the plain table); the
//   choice is reported to the offer wall with one action id per kind.
// - Every appearance ends with Finish, so the countdown always comes back: also a launch during
//   the tutorial (nothing is shown), a video bonus whose offer cannot open because a popup is
//   open, a video offer dismissed, a video not watched to the end, and a video that is gone
//   when the player asks for it (the failure popup).
// - Touches are ignored under the touch lock, while a popup is open, and in modes 0 and 4;
//   a touch in mode 3 calls the carrying character back.
// - The tap routine: 0.2 s, then 8 steps of 0.04 s spinning (25 degrees each, falling faster
//   by 0.05), then 4 fading steps (alpha 0.75, 0.5, 0.25, 0). A plain reward of amount above
//   1 shows amount x max(1, item income) coins flying to the coin counter with the particle
//   burst; otherwise an empty text flies to the second counter.
// - A video reward id without a sprite shows its offer without an icon (logged); an unknown
//   reward id grants nothing (logged).
// - After a video, watched or not, the music resumes when it played before and music is on.
#pragma once

#include "engine/core/game_object.h"
#include "engine/graphics/sprite.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/scene/physics.h"
#include "engine/scene/renderer.h"
#include "engine/ui/event_handlers.h"
#include "gameplay/bonus/bonus_event.h"
#include "ui/popup_options.h"

#include <map>
#include <memory>
#include <vector>

class BonusEventBadge;

class FlyingBonus : public BonusEvent, public engine::IPointerDownHandler {
    BW_OBJECT(FlyingBonus, BonusEvent)
public:
    static constexpr int ModeIdle = 0;
    static constexpr int ModeFlying = 1;
    static constexpr int ModeHeading = 2;
    static constexpr int ModeCarried = 3;
    static constexpr int ModeTouched = 4;

    // The plain and the video reward tables (PickReward categories).
    static constexpr int PlainCategory = 5;
    static constexpr int VideoCategory = 6;
    // r in [0, VideoDrawRange); r <= VideoDrawLimit makes a video bonus (7 in 100).
    static constexpr int VideoDrawRange = 100;
    static constexpr int VideoDrawLimit = 6;
    // The launch angle, in [LaunchAngleMin, LaunchAngleEnd).
    static constexpr int LaunchAngleMin = 60;
    static constexpr int LaunchAngleEnd = 300;
    // Flight: degrees per second, the hover's height, the flight before heading for a
    // character, how near the character counts as reached, the carry's hold below the icon.
    static constexpr float TurnDegreesPerSecond = 10.0f;
    static constexpr float HoverHeight = 0.3f;
    static constexpr float FlySeconds = 5.0f;
    static constexpr float ReachDegrees = 1.0f;
    static constexpr float CarryHoldDrop = 0.5f;
    // The tap routine.
    static constexpr float TapEffectSeconds = 0.2f;
    static constexpr float StepSeconds = 0.04f;
    static constexpr float SpinStep = 25.0f;
    static constexpr float SpinEnd = 180.0f;
    static constexpr float FallStep = 0.05f;
    static constexpr float FadeEndSpeed = 0.6f;
    static constexpr int AmountDigits = 3;
    // The leave: a step of t per StepSeconds, up to this height.
    static constexpr float LeaveStep = 0.08f;
    static constexpr float LeaveHeight = 15.0f;
    // The thanks popup's extra height.
    static constexpr float ThanksExtraHeight = 70.0f;
    // The kinds of popup: the video offer and the message after it.
    static constexpr int OfferPopupKind = 7;
    static constexpr int ResultPopupKind = 0;
    // The first video reward id with a sprite; the next ones follow in the reward sprites.
    static constexpr int FirstVideoRewardId = 29;
    static constexpr int VideoRewardCount = 6;

    // The offer wall's actions and the analytics events with their parameters.
    static constexpr const char* VideoAction = "flying_bonus_video";
    static constexpr const char* PlainAction = "flying_bonus_plain";
    static constexpr const char* VideoStartedEvent = "bonus_video_started";
    static constexpr const char* VideoCompletedEvent = "bonus_video_completed";
    static constexpr const char* ReloadEvent = "bonus_reload";
    static constexpr const char* PremiumKey = "premium";

    // Wired by the scene.
    engine::AnimationCurve hoverCurve;
    engine::AnimationCurve leaveCurve;
    engine::Ref<engine::SpriteRenderer> iconRenderer;
    engine::Ref<engine::Transform> visual;
    engine::Ref<engine::GameObject> tapEffect;
    engine::Ref<engine::GameObject> carryMarker;
    engine::Ref<engine::Collider> touchCollider;
    engine::Ref<engine::GameObject> friendPictureHolder;
    engine::Ref<engine::SpriteRenderer> friendPicture;
    // Index 0 the plain bonus, 1 the video bonus.
    std::vector<std::shared_ptr<engine::Sprite>> iconSprites;
    float hoverPeriod = 1.0f;
    // The icons of the video rewards, ids 29 to 34 in order.
    std::vector<std::shared_ptr<engine::Sprite>> rewardSprites;
    float flightRadius = 10.5f;
    // While set, touches are ignored.
    bool touchLock = false;

    FlyingBonus() = default;
    FlyingBonus(const FlyingBonus& other);

    // Takes the scene's badge.
    void Awake() override;
    void Update() override;
    // A press on the touch collider.
    void OnPointerDown(engine::PointerEventData& eventData) override;

    void StartCountdown(int rewardId) override;
    // The launch.
    void Present() override;
    void Claim() override;
    void Finish() override;

    void OnTouched();
    // The carry is done, or a reload sends the bonus away.
    void Leave();
    void WatchVideo();
    void OnVideoResult(bool completed);
    void GrantVideoReward();
    void OnReloadRequested();

    void SetVariant(int videoFlag);
    void ShowFriendPicture();
    void SetDirection(int direction);
    void PickTarget();
    void UpdateBadge(float angle);
    void SetBadgeFacing(int facing);
    void SetBadgeHidden(bool hidden);

    engine::Coroutine FlyRoutine();
    engine::Coroutine TapRoutine();
    engine::Coroutine LeaveRoutine();

    int get_Mode() const { return mode_; }
    int get_VideoFlag() const { return videoFlag_; }
    int get_NextVideoFlag() const { return nextVideoFlag_; }
    float get_TargetAngle() const { return targetAngle_; }
    float get_BadgeAngle() const { return badgeAngle_; }
    bool get_Leaving() const { return leaving_; }
    engine::Vector3 get_TurnAxis() const { return turnAxis_; }
    const std::shared_ptr<PopupOptions>& get_VideoOfferOptions() const { return videoOfferOptions_; }
    const std::shared_ptr<PopupOptions>& get_VideoResultOptions() const { return videoResultOptions_; }

    static void Methods(engine::MethodTable<FlyingBonus>& t) {
        t.Add("Leave", &FlyingBonus::Leave);
        t.Add("WatchVideo", &FlyingBonus::WatchVideo);
        t.Add("GrantVideoReward", &FlyingBonus::GrantVideoReward);
    }

private:
    // The video reward's icon, or none (logged) for an id without one.
    std::shared_ptr<engine::Sprite> RewardSprite(int rewardId);
    // The analytics parameters of wealth: the coin magnitude and the premium balance.
    static std::map<std::string, std::string> WealthParameters();

    engine::Ref<BonusEventBadge> badge_;
    std::shared_ptr<PopupOptions> videoOfferOptions_;
    std::shared_ptr<PopupOptions> videoResultOptions_;
    std::map<int, int> rewardSpriteIndex_;
    int mode_ = ModeIdle;
    engine::Vector3 axisUp_{0.0f, 0.0f, 1.0f};
    engine::Vector3 axisDown_{0.0f, 0.0f, -1.0f};
    engine::Vector3 turnAxis_{0.0f, 0.0f, 1.0f};
    float badgeAngle_ = 0.0f;
    float targetAngle_ = -1.0f;
    engine::CoroutineHandle flightRoutine_;
    float hoverTime_ = 0.0f;
    engine::Vector3 homePosition_{};
    float angle_ = 0.0f;
    // Compared with the wanted facing before the badge is mirrored; never changed.
    int badgeFacing_ = 0;
    engine::CoroutineHandle exitRoutine_;
    bool leaving_ = false;
    int nextVideoFlag_ = 0;
    int videoFlag_ = 0;
    // The music played when the video was asked for.
    bool musicWasPlaying_ = false;
};
