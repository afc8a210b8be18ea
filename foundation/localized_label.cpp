/*
 * Writes the text of a key into a UI text when the label starts and again after a language change,
 * through one shared update path that Localization calls back into.
 */
#include "foundation/localized_label.h"

#include "foundation/localization.h"

void LocalizedLabel::Start() {
    if (!text) text = GetComponent<engine::Text>();
    started = true;
    UpdateText();
    Localization::RegisterLabel(this);
}

void LocalizedLabel::UpdateText() {
    if (key.empty() || !text) return;
    Localization::SetText(key, text);
}

void LocalizedLabel::OnLanguageChanged() {
    // A change before Start can be dropped, because Start shows the current language itself.
    if (started) UpdateText();
}

// The two services of Localization that need the UI text and the label.

void Localization::SetText(std::string_view key, const engine::Ref<engine::Text>& text) { text->set_text(Get(key)); }

void Localization::RegisterLabel(LocalizedLabel* label) {
    add_LanguageChanged(ChangeCallback(label, &LocalizedLabel::OnLanguageChanged));
}
