/*
 * Shows each achievement's lock state and texts in recycled rows. The list supplies the count and
 * the rows, SetIndex binds a row to an achievement, and Refresh redraws it from the tracker, the
 * data tables and the sprite registry. Unlocking isn't signalled to the row: it asks the tracker
 * on every five-second tick, so a new unlock can take that long to appear.
 */
#include "screens/lists/achievement_list.h"

#include "engine/runtime/format.h"
#include "foundation/game_clock.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "services/achievement_tracker.h"
#include "ui/art/interface_sprites.h"
#include "ui/art/sprite_registry.h"
#include "ui/art/ui_palette.h"

void AchievementListRow::OnEnable() {
    // The handlers are kept in fields so that OnDisable can remove the same ones that were added
    // here.
    secondHandler_ = Callback(this, &AchievementListRow::OnSecondTick);
    fiveSecondHandler_ = Callback(this, &AchievementListRow::OnFiveSecondTick);
    languageHandler_ = ChangeCallback(this, &AchievementListRow::OnLanguageChanged);
    if (GameClock::Instance) {
        GameClock::Instance->add_SecondTick(secondHandler_);
        GameClock::Instance->add_FiveSecondTick(fiveSecondHandler_);
    }
    Localization::add_LanguageChanged(languageHandler_);
}

void AchievementListRow::OnDisable() {
    if (GameClock::Instance) {
        GameClock::Instance->remove_SecondTick(secondHandler_);
        GameClock::Instance->remove_FiveSecondTick(fiveSecondHandler_);
    }
    Localization::remove_LanguageChanged(languageHandler_);
}

void AchievementListRow::OnFiveSecondTick() {
    // An index of -1 means not yet bound, and there is no record to read.
    if (index != -1) Refresh();
}

void AchievementListRow::SetIndex(int i) {
    // Ends coroutines left from the previous index before the row shows another achievement.
    StopAllCoroutines();
    index = i;
    Refresh();
}

void AchievementListRow::SetTexts() {
    const GameDataTables& tables = *GameDataTables::Instance;
    const AchievementRecord& record = tables.achievements()[index];
    Localization::SetText(record.get_NameKey().value_or(""), titleText);
    const std::string description = Localization::Get(record.get_Description().value_or(""));
    // Items are numbered from 1: row 0 names item 1 and row 14 names item 15. Row 15 takes the
    // other branch, where the description isn't run through Format.
    if (index < ItemRows) {
        const std::string item = Localization::Get(tables.GetItem(index + 1).get_NameKey().value_or(""));
        descriptionText->set_text(engine::Format(description, record.get_Amount(), item));
    } else {
        descriptionText->set_text(description);
    }
}

void AchievementListRow::Refresh() {
    namespace Art = InterfaceSprites;
    SpriteRegistry& sprites = *SpriteRegistry::instance;
    const UiPalette& palette = *UiPalette::instance;
    // Read once, so frames, icon and colours agree within one refresh.
    const bool unlocked = AchievementTracker::Instance->IsUnlockedAt(index);
    const auto frame = sprites.GetSprite(unlocked ? Art::Frame : Art::FrameLocked);
    firstFrame->set_sprite(frame);
    secondFrame->set_sprite(frame);
    const AchievementRecord& record = GameDataTables::Instance->achievements()[index];
    icon->set_sprite(unlocked ? sprites.GetSprite(record.get_IconName().value_or("")) : sprites.GetSprite(Art::LockedIcon));
    SetTexts();
    titleText->set_color(unlocked ? palette.get_AccentPurple() : palette.get_LightGrey());
    descriptionText->set_color(unlocked ? palette.get_Lilac() : palette.get_Grey());
}

void AchievementListRow::OnLanguageChanged() {
    // The index test must come first, or an unbound row would ask the tracker about -1.
    if (index == -1 || !AchievementTracker::Instance->IsUnlockedAt(index)) return;
    SetTexts();
}

// The count comes from the tracker while rows index the achievements table, so the table needs at
// least as many records.
int AchievementList::GetItemCount(RecyclingListView&) { return AchievementTracker::Instance->get_AchievementCount(); }
