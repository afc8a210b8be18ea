// LocalizedLabel: binds one UI text to one localisation key. From its Start on it shows the
// key's text in the current language and follows every language switch. A label without a
// key, or whose text is gone, changes nothing.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "engine/ui/text.h"

#include <string>

class LocalizedLabel : public engine::MonoBehaviour {
    BW_OBJECT(LocalizedLabel, engine::MonoBehaviour)
public:
    // The localisation key of the text.
    std::string key;
    // The UI text it drives; Start takes the one on its own game object when none is set.
    engine::Ref<engine::Text> text;
    // Start has run.
    bool started = false;

    void Start() override;
    // Shows the key's text, unless the key is empty or the text does not exist (any more).
    void UpdateText();
    // Localization::LanguageChanged: updates the text once the label has started.
    void OnLanguageChanged();
};
