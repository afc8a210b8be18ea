/*
 * Checks that a label writes the text of its key into a text component, first when it starts and
 * then inside every language switch. The fixture marks the device language as already detected and
 * wakes a manager with three small languages, so English is current when a test begins. Tests make
 * labels, step the world so that Start runs, switch the language and read the text component back.
 * The last test uses no label and calls the service's SetText directly.
 */
#include "foundation/localized_label.h"

#include "engine/core/game_object.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/text.h"
#include "foundation/localization.h"
#include "foundation/pref_keys.h"
#include "localization_support.h"

#include <gtest/gtest.h>

namespace {

using engine::Ref;

class LocalizationLabelTest : public l10ntest::LocalizationTest {
protected:
    void SetUp() override {
        l10ntest::LocalizationTest::SetUp();
        // Has to come before MakeManager: without the flag the waking manager would count as a
        // first run and could take its language from the machine's environment.
        engine::PlayerPrefs::SetInt(PrefKeys::LanguageDetected, 1);
        MakeManager(SmallLanguages());
    }

    // A label with its text on the same object (found by Start) and the given key.
    Ref<LocalizedLabel> MakeLabel(std::string key, std::string shown = "unset") {
        auto go = engine::GameObject::Create("Label");
        auto text = go->AddComponent<engine::Text>();
        text->set_text(std::move(shown));
        auto label = go->AddComponent<LocalizedLabel>();
        // Early enough after AddComponent, since the label shows nothing before its Start in the
        // next world.Step().
        label->key = std::move(key);
        return label;
    }
    static std::string Shown(const Ref<LocalizedLabel>& label) {
        return label->gameObject()->GetComponent<engine::Text>()->text();
    }
};

TEST_F(LocalizationLabelTest, StartedLabelsFollowEverySwitch) {
    auto started = MakeLabel("hello");
    EXPECT_EQ(Shown(started), "unset");  // nothing before Start
    world.Step();
    EXPECT_TRUE(started->started);
    EXPECT_TRUE(started->text);
    EXPECT_EQ(Shown(started), "Hello");

    auto waiting = MakeLabel("bye");
    Localization::set_language("French");
    EXPECT_EQ(Shown(started), "Bonjour");  // at once, inside the switch
    EXPECT_EQ(Shown(waiting), "unset");    // not started yet: not registered
    world.Step();
    EXPECT_EQ(Shown(waiting), "Au revoir");  // its Start shows the current language

    Localization::set_language("German");
    EXPECT_EQ(Shown(started), "Hallo");
    EXPECT_EQ(Shown(waiting), "Tsch\xC3\xBC" "ss");

    Localization::set_language("German");  // no switch, no event
    // The edit is a marker: a label refreshed by an event would overwrite it with "Hallo".
    started->gameObject()->GetComponent<engine::Text>()->set_text("edited");
    Localization::set_language("German");
    EXPECT_EQ(Shown(started), "edited");
}

TEST_F(LocalizationLabelTest, LabelsWithoutKeyOrTextIgnoreSwitches) {
    // An empty key looks up as an empty text, so a label that did not skip it would blank "kept".
    auto keyless = MakeLabel("", "kept");
    auto orphan = MakeLabel("hello");
    // A text elsewhere, destroyed later.
    auto textObject = engine::GameObject::Create("Elsewhere");
    auto elsewhere = textObject->AddComponent<engine::Text>();
    auto remote = engine::GameObject::Create("Remote")->AddComponent<LocalizedLabel>();
    remote->key = "bye";
    // The label's own object has no text component, so this reference, set before Start, is what
    // it writes to.
    remote->text = elsewhere;
    world.Step();
    EXPECT_EQ(Shown(keyless), "kept");
    EXPECT_EQ(elsewhere->text(), "Goodbye");

    engine::Object::Destroy(textObject);
    engine::Object::Destroy(orphan->gameObject());
    // Lets the destruction finish; the log is cleared afterwards so that the counts below cover
    // the switch alone.
    world.Step();
    world.ClearLog();
    Localization::set_language("French");
    EXPECT_EQ(Shown(keyless), "kept");
    EXPECT_FALSE(remote->text);
    EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0);
    EXPECT_EQ(world.CountLogs(engine::LogType::Exception), 0);
}

TEST_F(LocalizationLabelTest, SetTextShowsTheKeysText) {
    auto text = engine::GameObject::Create("Plain")->AddComponent<engine::Text>();
    Localization::SetText("play", text);
    EXPECT_EQ(text->text(), "Tap to play");
    Localization::SetText("missing", text);
    EXPECT_EQ(text->text(), "missing");
    // A null text is an error in a direct call, while a label whose text is gone passes over the
    // switch in silence.
    EXPECT_THROW(Localization::SetText("play", Ref<engine::Text>()), engine::NullReferenceError);
}

}  // namespace
