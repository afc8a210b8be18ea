#include "app/tutorial_prefabs.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/scene/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "foundation/localization_keys.h"
#include "foundation/localized_label.h"
#include "gameplay/tutorial/mascot.h"
#include "gameplay/tutorial/mascot_scene.h"
#include "gameplay/tutorial/rhythm_tutorial_step.h"
#include "gameplay/tutorial/spotlight_dimmer.h"
#include "gameplay/tutorial/tutorial_coin_step.h"
#include "gameplay/tutorial/tutorial_manager.h"
#include "gameplay/tutorial/tutorial_mascot_step.h"
#include "platform/kits/skeleton_animation.h"
#include "screens/interface_parts.h"
#include "screens/main_interface.h"
#include "ui/art/interface_sprites.h"
#include "ui/tweens/graphic_color_fade.h"
#include "ui/tweens/move_bounce_tween.h"

#include <memory>
#include <string>

using engine::Ref;

namespace TutorialPrefabs {

namespace {

// The intro's trigger and the outro's completion come a little before their states end and
// go back to rest, so a reused step plays them again from the start.
constexpr float kIntroSeconds = 0.3f;
constexpr float kOutroSeconds = 0.2f;
constexpr float kEventSeconds = 0.25f;
constexpr float kOutroEventSeconds = 0.15f;

// The rhythm step's layout in step units. The bar's top, in the same units at every size (its
// canvas and the step root both scale with the screen's width); the continue button a gap
// above it, the phase's lines above the button, the message above them.
constexpr float kBarTop = MainInterface::BarHeight * StepDesignWidth / MainInterface::DesignWidth;
constexpr engine::Vector2 ContinueButtonSize{300.0f, 100.0f};
constexpr float ContinueButtonBottom = kBarTop + 20.0f;
constexpr float kPhaseLineHeight = 50.0f;
constexpr float kSecondPhaseLine = ContinueButtonBottom + ContinueButtonSize.y + 8.0f + kPhaseLineHeight * 0.5f;
constexpr float kFirstPhaseLine = kSecondPhaseLine + kPhaseLineHeight;
constexpr float kRhythmMessage = kFirstPhaseLine + 80.0f;
// The lamps' row, this far under the screen's top: below the top bar and the mission's strip.
constexpr float kLampsBelowTop = 238.0f;
// The wheel on the screen, where the target rect lies: the stage camera shows ten units of
// height with the wheel (five across) centred 1.5 below the middle, so its box runs from a
// tenth to six tenths of the screen's height, and is as wide as half the design height.
constexpr float kWheelBottom = 0.1f;
constexpr float kWheelTop = 0.6f;
constexpr float kWheelWidth = StepDesignHeight * 0.5f;

Ref<engine::RectTransform> Stretch(const Ref<engine::GameObject>& go, const Ref<engine::Transform>& parent) {
    auto rect = go->GetComponent<engine::RectTransform>();
    if (parent) rect->SetParent(parent, false);
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({1.0f, 1.0f});
    rect->set_sizeDelta({0.0f, 0.0f});
    return rect;
}

Ref<engine::RectTransform> Box(const char* name, const Ref<engine::Transform>& parent, engine::Vector2 size,
                               engine::Vector2 at, engine::Color color) {
    auto go = engine::GameObject::Create<engine::RectTransform, engine::Image>(name);
    auto rect = go->GetComponent<engine::RectTransform>();
    rect->SetParent(parent, false);
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(at);
    go->GetComponent<engine::Image>()->set_color(color);
    return rect;
}

// Dresses a box in a shipped sprite (sliced when it has a border), drawn in its own colours.
void Dress(const Ref<engine::RectTransform>& rect, const char* sprite) {
    auto image = rect->gameObject()->GetComponent<engine::Image>();
    image->set_sprite(MainInterface::SpriteNamed(sprite));
    if (image->sprite() && image->sprite()->border().x > 0.0f) image->set_type(engine::Image::Type::Sliced);
    image->set_color(engine::Color::white());
}

Ref<engine::Button> MakeButton(const char* name, const Ref<engine::Transform>& parent, engine::Vector2 size,
                               engine::Vector2 at, engine::Color color) {
    auto rect = Box(name, parent, size, at, color);
    return rect->gameObject()->AddComponent<engine::Button>();
}

// A white text centred in its box of `size` at `at`, which presses pass through.
Ref<engine::Text> PlacedText(const char* name, const Ref<engine::Transform>& parent, engine::Vector2 size,
                             engine::Vector2 at, int fontSize) {
    auto go = engine::GameObject::Create<engine::RectTransform, engine::Text>(name);
    auto rect = go->GetComponent<engine::RectTransform>();
    rect->SetParent(parent, false);
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(at);
    auto text = go->GetComponent<engine::Text>();
    text->set_raycastTarget(false);
    text->set_fontSize(fontSize);
    text->set_alignment(engine::TextAnchor::MiddleCenter);
    text->set_color(engine::Color::white());
    return text;
}

// The same, filling `rect`.
Ref<engine::Text> FillingText(const char* name, const Ref<engine::RectTransform>& rect, int fontSize) {
    auto text = PlacedText(name, rect, {0.0f, 0.0f}, {0.0f, 0.0f}, fontSize);
    Stretch(text->gameObject(), nullptr);
    return text;
}

// A button's caption: the text of a localisation key, in the current language.
void Caption(const Ref<engine::RectTransform>& button, const char* key, int fontSize) {
    auto caption = FillingText("Caption", button, fontSize);
    caption->gameObject()->AddComponent<LocalizedLabel>()->key = key;
}

// The controller every step shares: "In" shows the message and triggers, "Out" completes,
// "Rest" waits. Further states are added by the prefabs that need them.
std::shared_ptr<engine::AnimatorController> StepController(const char* name) {
    auto c = std::make_shared<engine::AnimatorController>(name);
    c->AddState("Rest", 1.0f, true);
    c->AddState("In", kIntroSeconds).AddEvent(0.0f, "SetText").AddEvent(kEventSeconds, "Trigger").AddExitTransition("Rest");
    c->AddState("Out", kOutroSeconds).AddEvent(kOutroEventSeconds, "Complete").AddExitTransition("Rest");
    return c;
}

// How a step is continued: a press anywhere; a button of its own at the bottom, which leaves
// the stage and any popup free to press; or not at all, for a step the stage's taps end.
enum class ContinueBy { AnyPress, Button, Nothing };

// Centred across, its pivot `height` above the bottom edge.
void BottomAnchored(const Ref<engine::RectTransform>& rect, float height) {
    rect->set_anchorMin({0.5f, 0.0f});
    rect->set_anchorMax({0.5f, 0.0f});
    rect->set_anchoredPosition({0.0f, height});
}

// The parts every step has, on a full-screen root whose image is the backdrop.
template <class Step>
Ref<Step> StepPanel(const char* name, std::shared_ptr<engine::AnimatorController> controller,
                    ContinueBy continueBy = ContinueBy::AnyPress) {
    auto go = engine::GameObject::Create<engine::RectTransform, engine::Image, engine::Animator, Step>(name);
    Stretch(go, nullptr);
    go->template GetComponent<engine::Image>()->set_color(engine::Color(0.0f, 0.0f, 0.0f, 0.55f));
    auto step = go->template GetComponent<Step>();
    step->animator = go->template GetComponent<engine::Animator>();
    step->animator->set_runtimeAnimatorController(std::move(controller));

    // The continue target first, so the message, frame and hand lie over it.
    if (continueBy == ContinueBy::AnyPress) {
        auto next = MakeButton(ContinueButton, go->transform(), {0.0f, 0.0f}, {0.0f, 0.0f}, engine::Color(0, 0, 0, 0));
        Stretch(next->gameObject(), go->transform());
    } else if (continueBy == ContinueBy::Button) {
        // Its lower edge stands a gap above the bar, so none of it lies over the bar's tabs.
        auto next = MakeButton(ContinueButton, go->transform(), ContinueButtonSize, {0.0f, ContinueButtonBottom},
                               engine::Color(0.3f, 0.8f, 0.4f, 1.0f));
        auto rect = next->template GetComponent<engine::RectTransform>();
        Dress(rect, InterfaceSprites::Button);
        BottomAnchored(rect, ContinueButtonBottom);
        rect->set_pivot({0.5f, 0.0f});
        Caption(rect, L10nKeys::ButtonOk, 40);
    }

    step->messageText = PlacedText("Message", go->transform(), {560.0f, 200.0f}, {0.0f, -220.0f}, 30);

    step->highlight = Box("Highlight", go->transform(), {100.0f, 100.0f}, {0.0f, 0.0f}, engine::Color(1.0f, 0.9f, 0.3f, 0.35f));
    Dress(step->highlight, InterfaceSprites::TutorialHighlight);
    step->highlight->gameObject()->template GetComponent<engine::Image>()->set_raycastTarget(false);
    step->highlightMargin = {16.0f, 16.0f};
    step->hand = Box("Hand", go->transform(), {72.0f, 96.0f}, {0.0f, 74.0f}, engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    Dress(step->hand, InterfaceSprites::TutorialHand);
    step->hand->gameObject()->template GetComponent<engine::Image>()->set_raycastTarget(false);
    step->handTween = step->hand->gameObject()->template AddComponent<MoveBounceTween>();
    step->handTween->offset = {0.0f, 18.0f, 0.0f};
    step->highlight->gameObject()->SetActive(false);
    step->hand->gameObject()->SetActive(false);
    return step;
}

// The mascot's states: "Name" shows the player's name and the characters cheer; "Wheel" points
// at the wheel; "Panels" brings the main panels.
std::shared_ptr<engine::AnimatorController> MascotController() {
    auto c = StepController("TutorialMascot");
    c->AddState("Greet", kIntroSeconds)
        .AddEvent(0.0f, "SetText")
        .AddEvent(0.0f, "SetMascotAnimation", engine::MethodArg(static_cast<int>(Mascot::Animation::Wave)))
        .AddEvent(kEventSeconds, "Trigger").AddExitTransition("Rest");
    c->AddState("Name", kIntroSeconds)
        .AddEvent(0.0f, "SetText")
        .AddEvent(0.0f, "ShowPlayerName")
        .AddEvent(0.0f, "CheerCharacters")
        .AddEvent(kEventSeconds, "Trigger").AddExitTransition("Rest");
    c->AddState("Wheel", kIntroSeconds)
        .AddEvent(0.0f, "SetText")
        .AddEvent(0.0f, "SetMascotAnimation", engine::MethodArg(static_cast<int>(Mascot::Animation::Point)))
        .AddEvent(0.0f, "AnimateWheel")
        .AddEvent(kEventSeconds, "Trigger").AddExitTransition("Rest");
    c->AddState("Panels", kIntroSeconds)
        .AddEvent(0.0f, "SetText")
        .AddEvent(0.0f, "ShowMainPanels")
        .AddEvent(kEventSeconds, "Trigger").AddExitTransition("Rest");
    return c;
}

Ref<engine::GameObject> BuildMascot(const char* name) {
    auto step = StepPanel<TutorialMascotStep>(name, MascotController());
    auto figure = engine::GameObject::Create<engine::SpriteRenderer>("Figure");
    auto mascotGo = engine::GameObject::Create("MascotSkeleton");
    mascotGo->transform()->SetParent(step->transform(), false);

    figure->transform()->SetParent(mascotGo->transform(), false);
    auto skeleton = mascotGo->AddComponent<platform::SkeletonAnimation>();
    skeleton->skeletonDataName = Mascot::SkeletonDataName;
    skeleton->spriteRenderer = figure->GetComponent<engine::SpriteRenderer>();
    step->mascot = skeleton;
    // The skeleton's renderer draws in the world, not on the step's canvas: the mascot's
    // picture stands on the canvas above the message.
    auto picture = Box("MascotPicture", step->transform(), {270.0f, 360.0f}, {0.0f, 250.0f}, engine::Color::white());
    if (auto data = platform::SkeletonData::Load(Mascot::SkeletonDataName))
        picture->gameObject()->GetComponent<engine::Image>()->set_sprite(data->SkinSprite(data->skins().front()));
    picture->gameObject()->GetComponent<engine::Image>()->set_raycastTarget(false);

    // The name step's parts: the input, its hint, the confirm button and where the name shows.
    auto input = Box("NameInput", step->transform(), {420.0f, 64.0f}, {0.0f, -40.0f}, engine::Color(1, 1, 1, 1));
    Dress(input, InterfaceSprites::Field);
    step->nameInput = input->gameObject()->AddComponent<engine::InputField>();
    auto typed = FillingText("Text", input, 34);
    typed->set_color(engine::Color(0.16f, 0.1f, 0.3f, 1.0f));
    step->nameInput->set_textComponent(typed);
    auto hint = Box("NameHint", input, {400.0f, 56.0f}, {0.0f, 0.0f}, engine::Color(0.42f, 0.29f, 0.85f, 0.18f));
    Dress(hint, InterfaceSprites::Field);
    hint->gameObject()->GetComponent<engine::Image>()->set_color(engine::Color(0.42f, 0.29f, 0.85f, 0.18f));
    hint->gameObject()->GetComponent<engine::Image>()->set_raycastTarget(false);
    step->nameHint = hint->gameObject();
    auto confirm = MakeButton(Mascot::NameConfirmButton, step->transform(), {200.0f, 64.0f}, {0.0f, -130.0f},
                              engine::Color(0.3f, 0.8f, 0.4f, 1.0f));
    Dress(confirm->GetComponent<engine::RectTransform>(), InterfaceSprites::Button);
    Caption(confirm->GetComponent<engine::RectTransform>(), L10nKeys::ButtonOk, 36);
    // Hidden until the step that asks for the name switches them on (its descriptor's
    // "activate" list); the step after it switches them off again.
    input->gameObject()->SetActive(false);
    confirm->gameObject()->SetActive(false);
    // The name under the mascot's picture: a UI text, since a scene text under the step's
    // canvas would draw nowhere on screen.
    step->nameLabel = PlacedText("PlayerName", step->transform(), {560.0f, 60.0f}, {0.0f, 40.0f}, 44);
    step->nameLabel->set_color(engine::Color(1.0f, 0.8f, 0.25f, 1.0f));
    return step->gameObject();
}

// The rhythm step's states: "In" stores the checkpoint (and so fades the overlay in and points
// at the target rect) before it triggers; "PhaseChange" and "Metronome" rest for the phase;
// "PracticeDone" lets the lamps blink for a while and then stops them (phase 6). The continue
// control calls AdvancePhase: phase 0 opens the song list and points at the music control,
// phase 1 goes on to phase 2, phase 2 starts the metronome, phase 6 opens the main screen and
// ends the step.
std::shared_ptr<engine::AnimatorController> RhythmController() {
    auto c = StepController("TutorialRhythm");
    c->AddState("Intro", kIntroSeconds)
        .AddEvent(0.0f, "SetText")
        .AddEvent(0.0f, "StartEmptyStage")
        .AddEvent(0.0f, "OnCheckpoint")
        .AddEvent(kEventSeconds, "Trigger").AddExitTransition("Rest");
    c->AddState(RhythmTutorialStep::PhaseChangeState, 0.1f)
        .AddEvent(0.0f, "ShowPhaseText")
        .AddEvent(0.05f, "PlayRestForPhase")
        .AddExitTransition("Rest");
    // While the metronome runs the presses belong to the wheel, not to continue.
    c->AddState(RhythmTutorialStep::MetronomeState, 1.0f, true).AddEvent(0.0f, "DisableContinue");
    c->AddState(RhythmTutorialStep::PracticeDoneState, 1.5f).AddEvent(1.4f, "StopLights").AddExitTransition("Rest");
    return c;
}

Ref<engine::GameObject> BuildRhythm() {
    auto step = StepPanel<RhythmTutorialStep>("RhythmStep", RhythmController(), ContinueBy::Button);
    // The target rect over the wheel, with the overlay that fades in on it: the screen dimmed
    // around the wheel, which stays clear inside the frame. Part of the step, so the overlay
    // goes with the step also when the player goes on without pressing it; under the step's
    // other parts, which the step finds by name in its Awake.
    auto targetGo = engine::GameObject::Create<engine::RectTransform, SpotlightDimmer>(RhythmTutorialStep::TargetRectName);
    auto target = targetGo->GetComponent<engine::RectTransform>();
    target->SetParent(step->transform(), false);
    target->set_anchorMin({0.5f, kWheelBottom});
    target->set_anchorMax({0.5f, kWheelTop});
    target->set_sizeDelta({kWheelWidth, 0.0f});
    target->SetAsFirstSibling();
    auto overlay = targetGo->GetComponent<SpotlightDimmer>();
    overlay->set_color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    auto fade = targetGo->AddComponent<GraphicColorFade>();
    fade->target = overlay;
    fade->SetColors({0, 0, 0, 0}, {0, 0, 0, 140}, 0.4f);
    step->highlightMargin = RhythmTutorialStep::DefaultHighlightMargin;
    step->highlightButton = step->highlight->gameObject()->AddComponent<engine::Button>();
    // The frame over what the step points at takes the press; only its border is drawn, so the
    // wheel and the song list's row show inside it as they are.
    step->highlight->gameObject()->GetComponent<engine::Image>()->set_raycastTarget(true);
    step->highlight->gameObject()->GetComponent<engine::Image>()->set_fillCenter(false);
    Ref<engine::GameObject> next = step->transform()->Find(ContinueButton)->gameObject();
    next->GetComponent<engine::Button>()->onClick.AddPersistentListener(step, "AdvancePhase");
    step->continueControl = next->GetComponent<engine::Button>();
    // Over the frame, which reaches down to it when it frames the wheel: continue is always
    // pressable.
    next->transform()->SetAsLastSibling();
    // The message and the phase's lines under it, a line apart, kept above the continue button.
    BottomAnchored(step->messageText->rectTransform(), kRhythmMessage);
    for (const char* name : {"FirstPhase", "SecondPhase"}) {
        auto text = PlacedText(name, step->transform(), {560.0f, kPhaseLineHeight}, {0.0f, 0.0f}, 26);
        BottomAnchored(text->rectTransform(), name[0] == 'F' ? kFirstPhaseLine : kSecondPhaseLine);
        text->set_color(engine::Color(0.86f, 0.67f, 1.0f, 1.0f));
        (name[0] == 'F' ? step->firstPhaseLabel : step->secondPhaseLabel) = text->gameObject()->AddComponent<LocalizedLabel>();
    }
    for (int i = 0; i < RhythmLamps; ++i) {
        auto lamp = Box("Lamp", step->transform(), {40.0f, 40.0f}, {(i - 1.5f) * 60.0f, -kLampsBelowTop},
                        engine::Color(0.2f, 0.2f, 0.2f, 1));
        lamp->set_anchorMin({0.5f, 1.0f});
        lamp->set_anchorMax({0.5f, 1.0f});
        Dress(lamp, InterfaceSprites::Lamp);
        lamp->gameObject()->GetComponent<engine::Image>()->set_color(engine::Color(0.2f, 0.2f, 0.2f, 1));
        auto pulse = lamp->gameObject()->AddComponent<TargetPulse>();
        pulse->offColor = engine::Color(0.2f, 0.2f, 0.2f, 1.0f);
        pulse->onColor = engine::Color(1.0f, 0.85f, 0.2f, 1.0f);
        pulse->offScale = engine::Vector3::one();
        pulse->onScale = engine::Vector3{1.3f, 1.3f, 1.0f};
        pulse->blinkScale = pulse->onScale;
        pulse->blinkColorFrom = pulse->onColor;
        pulse->blinkColorTo = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
        step->lamps.push_back(pulse);
    }
    return step->gameObject();
}

Ref<engine::GameObject> BuildCoin() {
    auto step = StepPanel<TutorialCoinStep>("CoinStep", StepController("TutorialCoin"), ContinueBy::Nothing);
    auto panel = Box("TextPanel", step->transform(), {580.0f, 210.0f}, {0.0f, -220.0f}, engine::Color(0, 0, 0, 0.6f));
    Dress(panel, InterfaceSprites::PanelDark);
    panel->SetAsFirstSibling();
    step->textPanel = panel->gameObject();
    return step->gameObject();
}

}  // namespace

void RegisterPrefabs() {
    engine::Prefabs::Register(StandardStep, [] {
        return StepPanel<TutorialStep>("StandardStep", StepController("TutorialStandard"))->gameObject();
    });
    engine::Prefabs::Register(MascotStep, [] { return BuildMascot("MascotStep"); });
    // The farewell after a restart: its continue also carries the mascot scene's Continue,
    // which (with the tutorial flag already clear) clears the reload flag and opens the main
    // screen.
    engine::Prefabs::Register(FarewellStep, [] {
        Ref<engine::GameObject> go = BuildMascot("FarewellStep");
        auto scene = go->AddComponent<MascotScene>();
        scene->mascot = go->GetComponent<TutorialMascotStep>()->mascot;
        scene->nameText = go->GetComponent<TutorialMascotStep>()->nameText;
        scene->nameLabel = go->GetComponent<TutorialMascotStep>()->nameLabel;
        go->transform()->Find(ContinueButton)->GetComponent<engine::Button>()->onClick.AddPersistentListener(scene, "Continue");
        return go;
    });
    engine::Prefabs::Register(CoinStep, BuildCoin);
    engine::Prefabs::Register(RhythmStep, BuildRhythm);
}

void BuildSceneObjects() {
    // The step root: a canvas over the interface, so the steps' presses come first, scaling the
    // steps' design screen to the screen's width.
    auto root = engine::GameObject::Create<engine::RectTransform, engine::Canvas, engine::CanvasScaler,
                                           engine::GraphicRaycaster>(TutorialManager::StepRootName);
    root->GetComponent<engine::Canvas>()->set_sortingOrder(StepRootSortingOrder);
    auto scaler = root->GetComponent<engine::CanvasScaler>();
    scaler->set_uiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({StepDesignWidth, StepDesignHeight});
    scaler->set_matchWidthOrHeight(0.0f);
}

}  // namespace TutorialPrefabs
