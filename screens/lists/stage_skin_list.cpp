/*
 * Fills the stage skin rows with texts, icon, frames and lock state, and saves the skin a player
 * chooses. SetIndex binds a row to a record and draws it locked or unlocked from the stage level
 * it reads on the way. A choice goes into the setting of the record's category and then out
 * through the upgrade panel's event, which brings enabled rows back to Refresh to read that
 * setting again. Binding comes first, because the other steps find their record by index.
 */
#include "screens/lists/stage_skin_list.h"

#include "engine/runtime/format.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/player_progress.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "screens/panels/level_upgrade_panel.h"
#include "ui/art/interface_sprites.h"
#include "ui/art/sprite_registry.h"
#include "ui/art/ui_palette.h"

namespace Art = InterfaceSprites;

namespace {

// Kept apart from the -1 of CategoryOf. SavedChoice returns it so that the comparison with a
// record's id finds no match, as long as no record has the id -2.
constexpr int NoCategory = -2;

// 0, 1, 2 for the three categories; -1 for none of them.
int CategoryOf(const StageSkinRecord& record) {
    const std::string category = record.get_Category().value_or("");
    for (int i = 0; i < 3; ++i)
        if (GameDataTables::StageSkinCategories[i] == category) return i;
    return -1;
}

void PlaceY(const engine::Ref<engine::RectTransform>& rect, float y) {
    rect->set_anchoredPosition({rect->anchoredPosition().x, y});
}

}  // namespace

// Choose must keep the same pairing of category and setting: position 1, for example, is read from
// choice A here and written to choice A there.
int StageSkinRow::SavedChoice(const StageSkinRecord& record) {
    switch (CategoryOf(record)) {
        case 0: return GameConfig::get_StageSkinChoiceC();
        case 1: return GameConfig::get_StageSkinChoiceA();
        case 2: return GameConfig::get_StageSkinChoiceB();
        default: return NoCategory;
    }
}

const StageSkinRecord& StageSkinRow::Record() const { return GameDataTables::Instance->stageSkins()[index]; }

// Reaching the number is enough: with 5 required, level 4 is locked and level 5 is not. The level
// is the copy in stageLevel, so callers update that first.
bool StageSkinRow::Locked() const { return stageLevel < Record().get_Number(); }

void StageSkinRow::OnEnable() {
    skinHandler_ = Callback(this, &StageSkinRow::Refresh);
    languageHandler_ = ChangeCallback(this, &StageSkinRow::OnLanguageChanged);
    LevelUpgradePanel::add_SkinChanged(skinHandler_);
    Localization::add_LanguageChanged(languageHandler_);
    if (index != -1) Refresh();
}

void StageSkinRow::OnDisable() {
    LevelUpgradePanel::remove_SkinChanged(skinHandler_);
    Localization::remove_LanguageChanged(languageHandler_);
}

void StageSkinRow::SetTexts() {
    const StageSkinRecord& record = Record();
    Localization::SetText(record.get_NameKey().value_or(""), nameText);
    requiredText->set_text(engine::Format(Localization::Get(L10nKeys::SkinRequired), record.get_Number()));
    Localization::SetText(L10nKeys::SkinChoose, secondLabel);
}

void StageSkinRow::SetIndex(int i) {
    StopAllCoroutines();
    index = i;
    gameObject()->SetActive(true);
    stageLevel = PlayerProgress::get_StageLevel();
    SetTexts();
    icon->set_sprite(SpriteRegistry::instance->GetSprite(Record().get_IconName().value_or("")));
    // A pooled row can still carry the listener of its last binding; left in place, one click
    // would choose twice.
    chooseButton->onClick.RemoveAllListeners();
    chooseButton->onClick.AddListener({this, &StageSkinRow::OnChooseClicked});
    if (!Locked()) {
        ShowUnlocked();
        return;
    }
    // Sets everything ShowUnlocked changes, since a pooled row may have shown an unlocked skin
    // before.
    const UiPalette& palette = *UiPalette::instance;
    chooseObject->SetActive(false);
    requiredText->gameObject()->SetActive(true);
    lockMarker->SetActive(true);
    PlaceY(firstMover, LockedFirstY);
    PlaceY(secondMover, LockedSecondY);
    nameText->set_color(palette.get_DisabledGrey());
    requiredText->set_color(palette.get_DisabledLightGrey());
    icon->set_color(palette.get_NearBlack());
    const auto frame = SpriteRegistry::instance->GetSprite(Art::FrameLocked);
    firstFrame->set_sprite(frame);
    secondFrame->set_sprite(frame);
}

void StageSkinRow::ShowUnlocked() {
    requiredText->gameObject()->SetActive(false);
    lockMarker->SetActive(false);
    PlaceY(firstMover, UnlockedFirstY);
    // With 4 saved for the category, the skin with id 4 gets the selected frames and loses its
    // choose button.
    const bool selected = SavedChoice(Record()) == Record().get_Id();
    const auto frame = SpriteRegistry::instance->GetSprite(selected ? Art::FrameSelected : Art::Frame);
    firstFrame->set_sprite(frame);
    secondFrame->set_sprite(frame);
    chooseObject->SetActive(!selected);
    nameText->set_color(UiPalette::instance->get_White());
    icon->set_color(UiPalette::instance->get_White());
}

void StageSkinRow::Refresh() {
    if (index == -1) return;
    stageLevel = PlayerProgress::get_StageLevel();
    SetTexts();
    icon->set_sprite(SpriteRegistry::instance->GetSprite(Record().get_IconName().value_or("")));
    chooseButton->onClick.RemoveAllListeners();
    chooseButton->onClick.AddListener({this, &StageSkinRow::OnChooseClickedAgain});
    // A row still below its level keeps the look SetIndex gave it; one bound at level 4 with 5
    // required switches here once the level is 5.
    if (!Locked()) ShowUnlocked();
}

void StageSkinRow::OnLanguageChanged() {
    if (index != -1) SetTexts();
}

void StageSkinRow::Choose() {
    SoundEffectManager::instance->Play(SoundEffects::Click, false);
    const int id = Record().get_Id();
    switch (CategoryOf(Record())) {
        case 0: GameConfig::set_StageSkinChoiceC(id); break;
        case 1: GameConfig::set_StageSkinChoiceA(id); break;
        case 2: GameConfig::set_StageSkinChoiceB(id); break;
        default: break;
    }
    // The id has to be saved before this, because the rows answering the event read it through
    // SavedChoice to see which one is selected.
    LevelUpgradePanel::Instance->RaiseSkinChanged();
    Refresh();
}

int StageSkinList::GetItemCount(RecyclingListView&) { return GameDataTables::Instance->stageSkins().Count(); }
