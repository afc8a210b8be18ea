// MascotScene: the mascot on a scene of its own, outside the step sequence: its own talk
// state machine and three messages. Its animator states and buttons call the entry points.
//
//   scene->ResetTalk();   // then Talk(): talk, talk, talk, closing (outside the tutorial at
//                         // once closing)
//   scene->SetTalkFarewell(); scene->Talk();   // the farewell with the common click
//   scene->Continue();    // in the tutorial: the next object instead of this one; after it:
//                         // the reload flag cleared and the main screen opened
//
// Talk states: -1 idle, 0 to 3 talking, 4 farewell. ShowNextMessage shows the three messages
// in order; a call after the third is logged and ignored.
#pragma once

#include "engine/scene/animator.h"
#include "engine/scene/text_mesh.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "gameplay/tutorial/mascot.h"

#include <array>

class MascotScene : public engine::MonoBehaviour {
    BW_OBJECT(MascotScene, engine::MonoBehaviour)
public:
    static constexpr int Idle = -1;
    static constexpr int Farewell = 4;
    static constexpr const char* TalkState = "Talk";
    static constexpr const char* ClosingState = "Closing";
    static constexpr const char* FarewellState = "Farewell";
    static constexpr const char* NameConfirmedState = "NameConfirmed";
    static constexpr std::array<const char*, 3> MessageKeys = {"tutorial.hello", "tutorial.ask_name", "tutorial.farewell"};

    static void Methods(engine::MethodTable<MascotScene>& t) {
        t.Add("Talk", &MascotScene::Talk);
        t.Add("ShowNextMessage", &MascotScene::ShowNextMessage);
        t.Add("ConfirmName", &MascotScene::ConfirmName);
        t.Add("ResetTalk", &MascotScene::ResetTalk);
        t.Add("SetTalkFarewell", &MascotScene::SetTalkFarewell);
        t.Add("SetMascotAnimation", &MascotScene::SetMascotAnimation);
        t.Add("PlayMascotAnimationA", &MascotScene::PlayMascotAnimationA);
        t.Add("PlayMascotAnimationB", &MascotScene::PlayMascotAnimationB);
        t.Add("PlayMascotAnimationC", &MascotScene::PlayMascotAnimationC);
        t.Add("CheerCharacters", &MascotScene::CheerCharacters);
        t.Add("AnimateWheel", &MascotScene::AnimateWheel);
        t.Add("ShowMainPanels", &MascotScene::ShowMainPanels);
        t.Add("Continue", &MascotScene::Continue);
        t.Add("ShowPlayerName", &MascotScene::ShowPlayerName);
    }

    engine::Ref<platform::SkeletonAnimation> mascot;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::InputField> nameInput;
    engine::Ref<engine::TextMesh> nameText;
    // Where the name shows when the step is drawn on a canvas (see Mascot::ShowPlayerName).
    engine::Ref<engine::Text> nameLabel;
    engine::Ref<engine::GameObject> nextObject;
    engine::Ref<engine::GameObject> nameHint;
    engine::Ref<engine::Text> messageText;

    MascotScene() = default;
    MascotScene(const MascotScene& other) = default;

    void Start() override;

    void Talk();
    void ShowNextMessage();
    void ConfirmName();
    void ResetTalk() { talkState_ = 0; }
    void SetTalkFarewell() { talkState_ = Farewell; }
    void SetMascotAnimation(int value) { Mascot::PlayAnimation(mascot, value); }
    void PlayMascotAnimationA() { SetMascotAnimation(0); }
    void PlayMascotAnimationB() { SetMascotAnimation(1); }
    void PlayMascotAnimationC() { SetMascotAnimation(2); }
    void CheerCharacters() { Mascot::CheerCharacters(); }
    void AnimateWheel() { Mascot::AnimateWheel(); }
    void ShowMainPanels() { Mascot::ShowMainPanels(); }
    void Continue();
    void ShowPlayerName() { Mascot::ShowPlayerName(nameText, nameLabel); }

    int get_TalkState() const { return talkState_; }
    int get_MessageIndex() const { return messageIndex_; }

private:
    void CrossFade(const char* state);

    int talkState_ = Idle;
    int messageIndex_ = 0;
};
