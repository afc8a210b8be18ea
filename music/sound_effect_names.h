// Every sound effect of the game, in one place: the names that callers pass to
// SoundEffectManager::Play, and how the build's sound generator (tools/sfx) makes the clip of
// each. The clips are written as <generated resources>/sounds/<name>.wav; a name listed here
// always has its clip.
//
// This header is plain data so that the generator can use it without the engine.
#pragma once

#include <array>
#include <string_view>

namespace SoundEffects {

// Resource folder of the clips.
inline constexpr const char* Folder = "sounds";

// How a clip is made (see tools/sfx).
enum class Voice {
    Click,     // a short tick: a noise burst and a decaying tone
    Pop,       // a tone that drops quickly in pitch
    Chime,     // a bell: inharmonic partials, long decay
    Arpeggio,  // rising plucked notes of a major chord
    Whoosh,    // noise through a sweeping band filter
    Buzz,      // detuned falling saw tones: something did not work
    Babble,    // a few sung syllables of the mascot
    MusicBox,  // a pattern of plucked notes that loops without a seam
};

struct Effect {
    const char* name;
    Voice voice;
    float pitch;    // base frequency in Hz
    float pitchTo;  // where a sweep ends (Whoosh, Pop, Buzz), or a second parameter
    float seconds;  // clip length
};

// ---- names callers use ------------------------------------------------------------------
inline constexpr const char* Click = "click";                   // the interface's buttons
inline constexpr const char* Button = "button";                 // dialog and panel buttons
inline constexpr const char* Toggle = "toggle";                 // on/off switches
inline constexpr const char* Page = "page";                     // a page of a dialog shown
inline constexpr const char* Social = "social";                 // social buttons
inline constexpr const char* PopupOpen = "popup_open";
inline constexpr const char* PopupClose = "popup_close";
inline constexpr const char* Panel = "panel";                   // a sliding panel opens
inline constexpr const char* Purchase = "purchase";
inline constexpr const char* Failure = "failure";               // a refused purchase or upgrade
inline constexpr const char* Upgrade = "upgrade";
inline constexpr const char* Reward = "reward";
inline constexpr const char* ComboHundred = "combo_hundred";    // every hundredth combo
inline constexpr const char* TutorialLoop = "tutorial_loop";    // looped while the tutorial begins
inline constexpr const char* BonusOffer = "bonus_offer";
inline constexpr const char* BonusLaunch = "bonus_launch";
inline constexpr const char* BonusPickUp = "bonus_pickup";
inline constexpr const char* BonusTouch = "bonus_touch";
inline constexpr const char* GiftPay = "gift_pay";
inline constexpr const char* GiftOpen = "gift_open";
inline constexpr const char* MissionComplete = "mission_complete";
inline constexpr const char* MissionClaim = "mission_claim";
inline constexpr const char* MascotGreeting = "mascot_greeting";
inline constexpr const char* MascotTalk = "mascot_talk";
inline constexpr const char* MascotName = "mascot_name";
// The mascot's random voices: this prefix followed by 1 to MascotVoiceCount.
inline constexpr const char* MascotVoicePrefix = "mascot_voice";
inline constexpr int MascotVoiceCount = 5;

// ---- every clip -------------------------------------------------------------------------
inline constexpr std::array<Effect, 30> All = {{
    {Click, Voice::Click, 2200.0f, 0.0f, 0.06f},
    {Button, Voice::Click, 1500.0f, 0.0f, 0.07f},
    {Toggle, Voice::Click, 2800.0f, 1.0f, 0.10f},  // pitchTo 1: a double tick
    {Page, Voice::Whoosh, 1800.0f, 3500.0f, 0.16f},
    {Social, Voice::Pop, 900.0f, 600.0f, 0.12f},
    {PopupOpen, Voice::Whoosh, 500.0f, 2600.0f, 0.26f},
    {PopupClose, Voice::Whoosh, 2400.0f, 450.0f, 0.22f},
    {Panel, Voice::Whoosh, 700.0f, 1900.0f, 0.30f},
    {Purchase, Voice::Arpeggio, 784.0f, 0.06f, 0.45f},    // pitchTo: seconds between notes
    {Failure, Voice::Buzz, 220.0f, 150.0f, 0.32f},
    {Upgrade, Voice::Arpeggio, 523.25f, 0.08f, 0.60f},
    {Reward, Voice::Chime, 1046.5f, 0.0f, 1.10f},
    {ComboHundred, Voice::Arpeggio, 659.25f, 0.07f, 0.80f},
    {TutorialLoop, Voice::MusicBox, 523.25f, 0.25f, 2.00f},  // pitchTo: seconds per note
    {BonusOffer, Voice::Chime, 1318.5f, 0.0f, 0.70f},
    {BonusLaunch, Voice::Whoosh, 300.0f, 3200.0f, 0.40f},
    {BonusPickUp, Voice::Pop, 1400.0f, 700.0f, 0.14f},
    {BonusTouch, Voice::Pop, 1100.0f, 500.0f, 0.10f},
    {GiftPay, Voice::Arpeggio, 987.77f, 0.05f, 0.35f},
    {GiftOpen, Voice::Chime, 880.0f, 0.0f, 0.90f},
    {MissionComplete, Voice::Arpeggio, 587.33f, 0.09f, 0.70f},
    {MissionClaim, Voice::Chime, 1174.7f, 0.0f, 0.80f},
    {MascotGreeting, Voice::Babble, 420.0f, 3.0f, 0.60f},  // pitchTo: syllables
    {MascotTalk, Voice::Babble, 380.0f, 4.0f, 0.70f},
    {MascotName, Voice::Babble, 460.0f, 2.0f, 0.40f},
    {"mascot_voice1", Voice::Babble, 400.0f, 2.0f, 0.35f},
    {"mascot_voice2", Voice::Babble, 440.0f, 3.0f, 0.45f},
    {"mascot_voice3", Voice::Babble, 360.0f, 1.0f, 0.25f},
    {"mascot_voice4", Voice::Babble, 480.0f, 2.0f, 0.30f},
    {"mascot_voice5", Voice::Babble, 340.0f, 3.0f, 0.50f},
}};

// The listed effect of that name, or null.
constexpr const Effect* Find(std::string_view name) {
    for (const Effect& e : All)
        if (name == e.name) return &e;
    return nullptr;
}

}  // namespace SoundEffects
