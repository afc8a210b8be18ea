/*
 * Runs one bonus appearance from reward draw to payout as a state machine on mode_. StartCountdown
 * draws the reward, Present launches the icon, and Update turns the pivot until PickTarget's
 * carrier is reached or a touch interrupts. A touch leads through TapRoutine to Claim, while an
 * untouched carried bonus ends through Leave. Plain rewards are granted directly; video rewards
 * pass through an offer popup, the video and a result popup. These paths end in Finish, which sets
 * the timer idle again, so pendingRewardId may be redrawn after that point.
 */
#include "gameplay/bonus/flying_bonus.h"

#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/time/time.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/number_util.h"
#include "foundation/player_progress.h"
#include "gameplay/character_crowd.h"
#include "gameplay/item_wheel.h"
#include "gameplay/rewards/reward_manager.h"
#include "music/music_player.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "services/economy_manager.h"
#include "services/facebook_manager.h"
#include "services/sdk_manager.h"
#include "ui/effects/bonus_event_badge.h"
#include "ui/effects/floating_text_spawner.h"
#include "ui/effects/reward_particle_burst.h"
#include "ui/effects/sprite_burst_effect.h"
#include "ui/popup_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

using engine::Vector3;

namespace {

void PlaySound(const char* name) { SoundEffectManager::instance->Play(name, false); }

}  // namespace

// Copies the scene wiring and the tuning values. The running state, such as mode_, the coroutine
// handles and the popup options, is not copied, so a copy starts with its own initial values.
FlyingBonus::FlyingBonus(const FlyingBonus& other)
    : BonusEvent(other), hoverCurve(other.hoverCurve), leaveCurve(other.leaveCurve), iconRenderer(other.iconRenderer),
      visual(other.visual), tapEffect(other.tapEffect), carryMarker(other.carryMarker),
      touchCollider(other.touchCollider), friendPictureHolder(other.friendPictureHolder),
      friendPicture(other.friendPicture), iconSprites(other.iconSprites), hoverPeriod(other.hoverPeriod),
      rewardSprites(other.rewardSprites), flightRadius(other.flightRadius), touchLock(other.touchLock) {}

// The badge is fetched once and later used without a null check, so its Instance has to be set
// before this object wakes.
void FlyingBonus::Awake() { badge_ = BonusEventBadge::Instance; }

std::map<std::string, std::string> FlyingBonus::WealthParameters() {
    return {{EconomyManager::CoinMagnitudeKey, EconomyManager::CoinMagnitude(GameDataTables::Instance->coins)},
            {PremiumKey, std::to_string(PlayerProgress::get_PremiumCurrency())}};
}

// ---- Countdown and launch -------------------------------------------------------------------

void FlyingBonus::StartCountdown(int id) {
    // A caller's own id skips the random draw and the offer wall report, and leaves nextVideoFlag_
    // as it was.
    if (id != NoReward) {
        pendingRewardId = id;
        DrawCountdown();
        return;
    }
    const int r = engine::Random::Range(0, VideoDrawRange);
    // The limit itself counts as a video draw. Without an available video the draw falls back to
    // the plain category, so the flag, the category and the reported action agree.
    const bool video = r <= VideoDrawLimit && SdkManager::IsRewardedVideoAvailable();
    nextVideoFlag_ = video ? 1 : 0;
    pendingRewardId = GameDataTables::Instance->PickReward(video ? VideoCategory : PlainCategory, false);
    DrawCountdown();
    SdkManager::ReportOfferWallAction(video ? VideoAction : PlainAction);
}

// Takes over what StartCountdown prepared and resets whatever the last appearance changed, before
// the flight coroutine starts.
void FlyingBonus::Present() {
    timerState = TimerShown;
    // The reward and its flag are copied because a plain reward is granted by a floating text
    // callback after Finish. A countdown begun in between can change pendingRewardId, but not
    // rewardId.
    rewardId = pendingRewardId;
    videoFlag_ = nextVideoFlag_;
    OnClosed();
    // Nothing flies during the tutorial; the appearance ends at once, so the countdown comes
    // back afterwards.
    if (GameConfig::get_TutorialActive()) {
        Finish();
        return;
    }
    badge_->Show();
    iconRenderer->gameObject()->SetActive(true);
    // The visual sits flightRadius above its pivot, so turning the pivot alone carries it round a
    // circle of that radius.
    homePosition_ = {0.0f, flightRadius, 0.0f};
    visual->set_localPosition(homePosition_);
    // TapRoutine leaves the visual spun, fallen and faded, and Leave switches the collider off;
    // position, angle, collider and colour are therefore all restored here.
    visual->set_localEulerAngles(Vector3::zero());
    touchCollider->set_enabled(true);
    SetVariant(videoFlag_);
    ShowFriendPicture();
    iconRenderer->set_color(engine::Color::white());
    transform()->set_localEulerAngles(
        {0.0f, 0.0f, static_cast<float>(engine::Random::Range(LaunchAngleMin, LaunchAngleEnd))});
    SetDirection(engine::Random::Range(0, VideoDrawRange) % 2 == 1 ? 1 : -1);
    mode_ = ModeFlying;
    flightRoutine_ = StartCoroutine(FlyRoutine());
    PlaySound(SoundEffects::BonusLaunch);
}

// The flag is the index into iconSprites, 0 for plain and 1 for video. A list without that entry
// makes at() throw.
void FlyingBonus::SetVariant(int videoFlag) {
    iconRenderer->set_sprite(iconSprites.at(static_cast<std::size_t>(videoFlag)));
    badge_->SetVariant(videoFlag);
}

void FlyingBonus::ShowFriendPicture() {
    std::shared_ptr<engine::Sprite> picture =
        FacebookManager::Instance ? FacebookManager::Instance->GetRandomFriendPicture() : nullptr;
    // With no Facebook manager or no picture the holder is hidden, so the picture of an earlier
    // flight does not stay on.
    friendPictureHolder->SetActive(picture != nullptr);
    if (picture) friendPicture->set_sprite(picture);
}

// Takes 1 or -1. The same value selects the turning axis and mirrors the visual, which keeps the
// two in step.
void FlyingBonus::SetDirection(int direction) {
    turnAxis_ = direction == 1 ? axisUp_ : axisDown_;
    // The icon faces the way it flies.
    visual->set_localScale({static_cast<float>(direction), 1.0f, 0.0f});
}

// ---- Flight ---------------------------------------------------------------------------------

void FlyingBonus::Update() {
    // Idle and touched bonuses are skipped, because TapRoutine and LeaveRoutine then move the
    // visual themselves and hovering would overwrite their positions.
    if (mode_ != ModeFlying && mode_ != ModeHeading && mode_ != ModeCarried) return;
    const float dt = engine::Time::deltaTime();
    hoverTime_ += dt;
    if (hoverPeriod < hoverTime_) hoverTime_ = 0.0f;
    if (mode_ != ModeCarried) transform()->Rotate(turnAxis_ * dt * TurnDegreesPerSecond, engine::Space::Self);
    // The height is computed from homePosition_ each frame rather than added to the last position,
    // so hovering never drifts.
    visual->set_localPosition(homePosition_ + Vector3{0.0f, hoverCurve.Evaluate(hoverTime_) * HoverHeight, 0.0f});
    angle_ = transform()->localEulerAngles().z;
    UpdateBadge(angle_);
    if (mode_ == ModeHeading && std::fabs(angle_ - targetAngle_) <= ReachDegrees) {
        // The mode changes before the carry starts, so this block runs once per pick-up. Turning
        // stops from the next frame while hovering goes on, and the crowd receives Leave as its
        // callback.
        mode_ = ModeCarried;
        carryMarker->SetActive(true);
        CharacterCrowd::Instance->StartCarryRoutine(Callback(this, &FlyingBonus::Leave),
                                                   visual->localPosition().y - CarryHoldDrop, angle_);
        PlaySound(SoundEffects::BonusPickUp);
    }
}

// Faces the badge by the bonus's angle relative to the wheel. With the bonus at 100 and the wheel
// at 30 the difference is 70, giving 1; the other way round it falls outside 0 to 180, giving -1.
void FlyingBonus::UpdateBadge(float angle) {
    badgeAngle_ = NumberUtil::NormalizeAngle(angle - ItemWheel::Instance->get_Angle());
    SetBadgeFacing(badgeAngle_ > 0.0f && badgeAngle_ < 180.0f ? 1 : -1);
}

void FlyingBonus::SetBadgeFacing(int facing) {
    if (badgeFacing_ != facing) badge_->transform()->set_localScale({static_cast<float>(facing), 1.0f, 0.0f});
}

void FlyingBonus::SetBadgeHidden(bool hidden) {
    // Once a touch has hidden the badge, a later request to show it must not bring it back.
    if (mode_ == ModeIdle || mode_ == ModeTouched) return;
    if (hidden && badge_->get_IsShown()) badge_->Hide();
    if (!hidden && !badge_->get_IsShown()) badge_->Show();
}

engine::Coroutine FlyingBonus::FlyRoutine() {
    co_yield engine::WaitForSeconds(FlySeconds);
    // A touch during the wait does not stop this coroutine, so the mode is checked again before a
    // carrier is picked. There is one attempt per flight.
    if (mode_ == ModeFlying) PickTarget();
}

// Asks the crowd for a carrier's angle, where a negative answer means none, and turns the bonus
// towards it the shorter way round.
void FlyingBonus::PickTarget() {
    targetAngle_ = CharacterCrowd::Instance->PickCarrier();
    // Nobody free: the bonus circles until it is touched.
    if (targetAngle_ < 0.0f) return;
    StopCoroutine(flightRoutine_);
    const float z = transform()->localEulerAngles().z;
    // h is the point opposite the bonus. At z = 100, h is 280: a target at 150 gives 1, while 50
    // or 300 gives -1. At z = 300, h wraps to 120: a target at 200 gives -1, while 350 or 50 gives
    // 1.
    const float h = z + 180.0f;
    int direction;
    if (h > 360.0f) {
        direction = h - 360.0f < targetAngle_ && targetAngle_ < z ? -1 : 1;
    } else {
        direction = z < targetAngle_ && targetAngle_ < h ? 1 : -1;
    }
    SetDirection(direction);
    mode_ = ModeHeading;
}

// ---- Touch, tap and leave -------------------------------------------------------------------

void FlyingBonus::OnPointerDown(engine::PointerEventData&) { OnTouched(); }

void FlyingBonus::OnTouched() {
    if (touchLock || PopupManager::IsPopupOpen() || mode_ == ModeIdle || mode_ == ModeTouched) return;
    // Set first, so a second press is turned away by the check above and only one TapRoutine runs
    // per appearance.
    mode_ = ModeTouched;
    friendPictureHolder->SetActive(false);
    if (badge_->get_IsShown()) badge_->Hide();
    tapEffect->SetActive(true);
    carryMarker->SetActive(false);
    CharacterCrowd::Instance->EndCarry(false);
    exitRoutine_ = StartCoroutine(TapRoutine());
    PlaySound(SoundEffects::BonusTouch);
}

engine::Coroutine FlyingBonus::TapRoutine() {
    co_yield engine::WaitForSeconds(TapEffectSeconds);
    tapEffect->SetActive(false);
    float spin = 0.0f;
    float speed = 0.0f;
    // Moves in world space, so the icon drops straight down whatever the pivot's angle. Speed
    // grows by FallStep each step: after four steps the drop is 1 + 2 + 3 + 4 = 10 FallSteps.
    const auto fall = [this, &speed] { visual->set_position(visual->position() - Vector3{0.0f, speed, 0.0f}); };
    do {
        co_yield engine::WaitForSeconds(StepSeconds);
        spin += SpinStep;
        speed += FallStep;
        visual->set_localEulerAngles(axisDown_ * spin);
        fall();
    } while (spin < SpinEnd);
    // The alpha follows the speed still to be gained. If five FallSteps remain, it runs 0.8, 0.6,
    // 0.4, 0.2, 0. If none remain, the loop is skipped and nothing is divided.
    const float fadeTotal = FadeEndSpeed - speed;
    float fadeLeft = fadeTotal;
    while (speed < FadeEndSpeed) {
        co_yield engine::WaitForSeconds(StepSeconds);
        speed += FallStep;
        fadeLeft -= FallStep;
        fall();
        iconRenderer->set_color(engine::Color(1.0f, 1.0f, 1.0f, fadeLeft / fadeTotal));
    }
    // The video path returns without Finish, which keeps the timer busy and pendingRewardId
    // unchanged while the popups are open.
    if (videoFlag_ == 1) {
        Claim();
        co_return;
    }
    const Vector3 at = visual->position();
    if (const RewardRecord* row = RewardManager::FindReward(pendingRewardId); row && row->get_Amount() > 1.0f) {
        // Income below 1 counts as 1: an amount of 30 shows 30 at income 0.5 and 120 at income 4.
        const double value = static_cast<double>(row->get_Amount()) * std::max(1.0, GameDataTables::Instance->get_ItemIncome());
        FloatingTextSpawner::Instance->Show(NumberUtil::FormatShort(AmountDigits, value), Callback(this, &FlyingBonus::Claim),
                                            0, at);
        RewardParticleBurst::Instance->PlayAt(at);
    } else {
        FloatingTextSpawner::Instance->Show("", Callback(this, &FlyingBonus::Claim), 1, at);
    }
    Finish();
}

void FlyingBonus::Leave() {
    // Both the carry callback and a reload can call this, so a second call during the exit is
    // ignored.
    if (leaving_) return;
    touchCollider->set_enabled(false);
    leaving_ = true;
    mode_ = ModeIdle;
    carryMarker->SetActive(false);
    exitRoutine_ = StartCoroutine(LeaveRoutine());
}

engine::Coroutine FlyingBonus::LeaveRoutine() {
    float t = 0.0f;
    // The offset is the distance left to LeaveHeight, so a curve value of 1 lands exactly there
    // from any hover height.
    const Vector3 offset{0.0f, LeaveHeight - visual->localPosition().y, 0.0f};
    const Vector3 start = visual->localPosition();
    do {
        co_yield engine::WaitForSeconds(StepSeconds);
        t += LeaveStep;
        visual->set_localPosition(start + offset * leaveCurve.Evaluate(t));
    } while (t <= 1.0f);
    leaving_ = false;
    Finish();
}

void FlyingBonus::Finish() {
    if (badge_->get_IsShown()) badge_->Hide();
    StopCoroutine(flightRoutine_);
    iconRenderer->gameObject()->SetActive(false);
    timerState = TimerIdle;
}

void FlyingBonus::OnReloadRequested() {
    SdkManager::Instance->LogEvent(ReloadEvent, WealthParameters());
    // A carried bonus is left alone because the crowd already holds Leave as its callback.
    if (mode_ != ModeIdle && mode_ != ModeCarried) Leave();
}

// ---- Rewards and the video ------------------------------------------------------------------

std::shared_ptr<engine::Sprite> FlyingBonus::RewardSprite(int id) {
    // The id-to-index table is filled on first use. With ids starting at 29, reward 31 maps to
    // sprite 2; the size check covers a shorter sprite list.
    if (rewardSpriteIndex_.empty())
        for (int i = 0; i < VideoRewardCount; ++i) rewardSpriteIndex_[FirstVideoRewardId + i] = i;
    const auto found = rewardSpriteIndex_.find(id);
    if (found == rewardSpriteIndex_.end() || static_cast<std::size_t>(found->second) >= rewardSprites.size()) {
        engine::Debug::LogError("Flying bonus: reward " + std::to_string(id) + " has no sprite; its offer shows no icon");
        return nullptr;
    }
    return rewardSprites[static_cast<std::size_t>(found->second)];
}

// Grants a plain reward at once, or queues the video offer, whose confirm leads to WatchVideo and
// whose close leads to Finish.
void FlyingBonus::Claim() {
    if (videoFlag_ == 0) {
        RewardManager::GrantReward(rewardId, false);
        return;
    }
    // The offer cannot open over another popup: the appearance ends without it.
    if (PopupManager::IsPopupOpen()) {
        Finish();
        return;
    }
    videoOfferOptions_ = std::make_shared<PopupOptions>();
    videoOfferOptions_->titleKey = L10nKeys::VideoTitle;
    videoOfferOptions_->confirmCaptionKey = L10nKeys::ButtonWatch;
    videoOfferOptions_->icon = RewardSprite(pendingRewardId);
    if (const RewardRecord* row = RewardManager::FindReward(pendingRewardId))
        videoOfferOptions_->message = Localization::Get(row->get_Description().value_or(""));
    videoOfferOptions_->onConfirm = Callback(this, &FlyingBonus::WatchVideo);
    videoOfferOptions_->onClosed = Callback(this, &FlyingBonus::Finish);
    videoOfferOptions_->prefab = PopupManager::instance->GetPopupPrefab(OfferPopupKind);
    PopupManager::instance->EnqueuePopup(videoOfferOptions_);
}

void FlyingBonus::WatchVideo() {
    // The video may have gone since the launch (offline, nothing cached): the player hears
    // that it did not work, and the appearance ends.
    if (!SdkManager::IsRewardedVideoAvailable()) {
        // No video has interrupted the music here, so the flag is cleared to keep OnVideoResult
        // from resuming it.
        musicWasPlaying_ = false;
        OnVideoResult(false);
        return;
    }
    SdkManager::Instance->LogEvent(VideoStartedEvent, WealthParameters());
    musicWasPlaying_ = MusicPlayer::instance && MusicPlayer::instance->IsPlaying();
    SdkManager::Instance->ShowRewardedVideo();
    SdkManager::SetRewardedVideoResult(platform::Ads::RewardedResult(this, &FlyingBonus::OnVideoResult));
}

void FlyingBonus::OnVideoResult(bool completed) {
    videoResultOptions_ = std::make_shared<PopupOptions>();
    videoResultOptions_->titleKey = L10nKeys::VideoTitle;
    videoResultOptions_->closeCaptionKey = L10nKeys::VideoCaption;
    videoResultOptions_->prefab = PopupManager::instance->GetPopupPrefab(ResultPopupKind);
    if (completed) {
        videoResultOptions_->message = L10nKeys::VideoThanks;
        // The offer's options are kept as a member so that the thanks popup can show the same
        // icon.
        videoResultOptions_->icon = videoOfferOptions_ ? videoOfferOptions_->icon : nullptr;
        videoResultOptions_->extraHeight = ThanksExtraHeight;
        // The reward is granted when the thanks popup closes, not when the video ends.
        videoResultOptions_->onClosed = Callback(this, &FlyingBonus::GrantVideoReward);
        SdkManager::Instance->LogEvent(VideoCompletedEvent);
    } else {
        videoResultOptions_->message = L10nKeys::VideoFailed;
        videoResultOptions_->onClosed = Callback(this, &FlyingBonus::Finish);
    }
    // The video paused the music; it comes back whichever way the video ended.
    if (musicWasPlaying_ && GameConfig::get_MusicOn() == 1) MusicPlayer::instance->Resume();
    musicWasPlaying_ = false;
    PopupManager::instance->ShowPopup(videoResultOptions_);
}

// Finish comes last: it frees the timer, after which a new countdown may replace pendingRewardId.
void FlyingBonus::GrantVideoReward() {
    RewardSpriteBurst::Celebrate();
    RewardManager::GrantReward(pendingRewardId, false);
    Finish();
}
