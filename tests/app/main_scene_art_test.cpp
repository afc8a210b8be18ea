// The app's main scene (built as the app builds it) and every prefab it spawns draw with the
// build's art: each sprite a renderer or an image holds is a named sprite of the shipped sheets
// with something drawn in it, an image without a sprite is one of a few plain-colour roles, and
// every skin the stage controller and the characters can take has its drawn picture.
#include "app/main_scene_fixture.h"
#include "app/tutorial_prefabs.h"

#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/scene/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "gameplay/item_wheel.h"
#include "gameplay/stage_controller.h"
#include "gameplay/stage_scenery.h"
#include "gameplay/tutorial/mascot.h"
#include "gameplay/tutorial/tutorial_step.h"
#include "gameplay/wheel_stage.h"
#include "platform/kits/skeleton_animation.h"
#include "platform/kits/skeleton_figures.h"
#include "screens/dialogs/dialog_prefabs.h"
#include "screens/interface_parts.h"
#include "screens/lists/list_row_prefabs.h"
#include "screens/main_interface.h"
#include "services/social/social_prefabs.h"
#include "ui/ambient/ambient_scene_controller.h"
#include "ui/art/interface_sprites.h"
#include "ui/popup_manager.h"
#include "ui/tweens/graphic_color_fade.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using engine::Ref;

namespace {

// Images meant to draw as a plain colour, by their role: the tutorial step's dimmer over the
// screen (the image on a step's root) and the fades (the main fade, the rhythm step's overlay).
struct PlainRole {
    const char* why;
    bool (*matches)(const engine::Image& image);
};
const PlainRole PlainRoles[] = {
    {"a tutorial step's dimmer", [](const engine::Image& image) { return bool(image.GetComponent<TutorialStep>()); }},
    {"a fade", [](const engine::Image& image) { return bool(image.GetComponent<GraphicColorFade>()); }},
};

bool IsPlainRole(const engine::Image& image) {
    for (const PlainRole& role : PlainRoles)
        if (role.matches(image)) return true;
    return false;
}

// An image shows unless it is off, almost clear (a press catcher) or only a mask's shape.
constexpr float SeenAlpha = 0.05f;
bool Shows(const engine::Image& image) {
    if (!image.enabled() || image.color().a < SeenAlpha) return false;
    auto mask = image.GetComponent<engine::Mask>();
    return !(mask && !mask->showMaskGraphic());
}

std::string PathOf(const engine::GameObject& go) {
    std::string path = go.name();
    for (Ref<engine::Transform> t = go.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

// The shipped sheets a scene's sprite may come from, by the sprite's name.
std::shared_ptr<engine::Sprite> ShippedSprite(const std::string& name) {
    if (auto sprite = MainInterface::SpriteNamed(name)) return sprite;
    for (const std::string sheet : {std::string(platform::FigureSheet), std::string(InterfaceSprites::WheelSkinSheet),
                                    std::string(StageController::SkinPathPrefix) + "QuarterPieces"})
        if (auto sprite = engine::Resources::Load<engine::Sprite>(sheet + "/" + name)) return sprite;
    return nullptr;
}

// Some pixel of the sprite's rect is not clear.
bool HasInk(const engine::Sprite& sprite) {
    const engine::Rect r = sprite.rect();
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
        for (int x = int(r.x); x < int(r.x + r.width); ++x)
            if (sprite.texture()->GetPixel(x, y).a > 0.0f) return true;
    return false;
}

// Every fault of one object tree (inactive parts included, as they may show later): a sprite
// that is not shipped art, and an image that shows without a sprite outside the plain roles.
void CheckTree(const engine::GameObject& root, std::set<std::string>& faults, std::set<std::string>& names) {
    auto checkSprite = [&](const std::shared_ptr<engine::Sprite>& sprite, const engine::GameObject& owner) {
        const std::string name = sprite->name();
        auto shipped = name.empty() ? nullptr : ShippedSprite(name);
        if (!shipped || shipped->texture() != sprite->texture() || !HasInk(*shipped))
            faults.insert(PathOf(owner) + ": the sprite '" + name + "' is not drawn shipped art");
        names.insert(name);
    };
    for (const auto& renderer : root.GetComponentsInChildren<engine::SpriteRenderer>(true))
        if (renderer->sprite()) checkSprite(renderer->sprite(), *renderer->gameObject());
    for (const auto& image : root.GetComponentsInChildren<engine::Image>(true)) {
        if (image->sprite()) {
            checkSprite(image->sprite(), *image->gameObject());
        } else if (Shows(*image) && !IsPlainRole(*image)) {
            faults.insert(PathOf(*image->gameObject()) + ": a visible image without a sprite");
        }
    }
}

class MainSceneArt : public bwtest::MainSceneTest {
protected:
    // The scene's root objects, found through its active transforms.
    static std::vector<Ref<engine::GameObject>> Roots() {
        std::set<engine::GameObject*> seen;
        std::vector<Ref<engine::GameObject>> roots;
        for (const auto& t : engine::Object::FindObjectsOfType<engine::Transform>()) {
            Ref<engine::GameObject> root = t->root()->gameObject();
            if (seen.insert(root.get()).second) roots.push_back(root);
        }
        return roots;
    }
};

TEST_F(MainSceneArt, EverySpriteOfTheSceneAndItsPrefabsIsDrawnArtAndOnlyPlainRolesLackOne) {
    std::set<std::string> faults, names;
    for (const auto& root : Roots()) CheckTree(*root, faults, names);

    std::vector<std::string> prefabs = {
        DialogPrefabs::MessagePrefab,      DialogPrefabs::ConfirmPrefab,      DialogPrefabs::SettingsPrefab,
        DialogPrefabs::SongListPrefab,     DialogPrefabs::SongInfoPrefab,     DialogPrefabs::GiftContentsPrefab,
        DialogPrefabs::OfflineEarningsPrefab, DialogPrefabs::PlainMessagePrefab, DialogPrefabs::MissionPrefab,
        PopupManager::Kind4PrefabPath,     SocialPrefabs::PopupPrefabName,    SocialPrefabs::RowPrefabName,
        ListRowPrefabs::PremiumPack,       ListRowPrefabs::StoreItem,         ListRowPrefabs::IncomeTable,
        ListRowPrefabs::Achievement,       ListRowPrefabs::WheelItem,         ListRowPrefabs::StageSkin,
        MainInterface::ReloadViewPrefab,   MainInterface::ReloadPanelPrefab,  MainInterface::CelebrationPrefab,
        std::string(WheelStage::ComboEffectPrefab), std::string(WheelStage::JudgementPopupPrefab),
        std::string(WheelStage::BeatRingPrefab),    std::string(WheelStage::BurstPrefab),
        std::string(WheelStage::FloatingTextPrefab), std::string(WheelStage::HitEffectPrefab),
        std::string(StageScenery::QuarterPiecePrefab), std::string(StageScenery::CharacterPrefab),
        std::string(StageScenery::CharacterBurstPrefab), std::string(StageScenery::ItemFlySpritePrefab),
        TutorialPrefabs::StandardStep,     TutorialPrefabs::MascotStep,       TutorialPrefabs::CoinStep,
        TutorialPrefabs::RhythmStep,       TutorialPrefabs::FarewellStep,
        AmbientSceneController::FloaterPrefab, AmbientSceneController::ShapePrefab,
    };
    for (int i = 1; i < ItemWheel::SlotCount; ++i) prefabs.push_back(std::string(ItemWheel::ItemPrefabPath) + std::to_string(i));
    for (int n = 1; n <= ItemWheel::StageLookCount; ++n)
        prefabs.push_back(std::string(ItemWheel::StagePrefabPath) + std::to_string(n));
    for (const std::string& path : prefabs) {
        auto prefab = engine::Prefabs::Find(path);
        ASSERT_TRUE(prefab) << path;
        Ref<engine::GameObject> copy = engine::Object::Instantiate(prefab);
        ASSERT_TRUE(copy) << path;
        CheckTree(*copy, faults, names);
    }

    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    // Nor did the scene ask the registry for a name it does not hold.
    EXPECT_FALSE(world.Logged(engine::LogType::Warning, "SpriteRegistry"));
    // The walk reached the navigation bar and the characters.
    EXPECT_TRUE(names.count(InterfaceSprites::TabNormal[0]));
    EXPECT_TRUE(names.count(platform::FigureSpriteName(platform::SkeletonAnimation::DefaultDataName, "tier_00")));
}

TEST_F(MainSceneArt, EveryWheelItemShowsItsOwnIconAndEveryStageLookItsOwnPicture) {
    std::set<std::string> seen;
    for (int i = 1; i < ItemWheel::SlotCount; ++i) {
        Ref<engine::GameObject> item =
            engine::Object::Instantiate(engine::Prefabs::Find(std::string(ItemWheel::ItemPrefabPath) + std::to_string(i)));
        auto renderer = item->GetComponentInChildren<engine::SpriteRenderer>(true);
        ASSERT_TRUE(renderer && renderer->sprite()) << i;
        EXPECT_NE(renderer->sprite()->name(), InterfaceSprites::WheelSlot) << i;
        EXPECT_TRUE(seen.insert(renderer->sprite()->name()).second) << renderer->sprite()->name();
    }
    for (int n = 1; n <= ItemWheel::StageLookCount; ++n) {
        Ref<engine::GameObject> look =
            engine::Object::Instantiate(engine::Prefabs::Find(std::string(ItemWheel::StagePrefabPath) + std::to_string(n)));
        auto renderer = look->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(renderer && renderer->sprite()) << n;
        EXPECT_TRUE(seen.insert(renderer->sprite()->name()).second) << renderer->sprite()->name();
    }
}

TEST_F(MainSceneArt, EverySkinTheStageAndTheCharactersCanTakeHasItsDrawnPicture) {
    for (const auto& [sheet, skins] :
         {std::pair{std::string("Wheel"), std::vector<std::string>(StageController::WheelSkins.begin(), StageController::WheelSkins.end())},
          std::pair{std::string("QuarterPieces"),
                    std::vector<std::string>(StageController::QuarterPieceSkins.begin(), StageController::QuarterPieceSkins.end())}})
        for (const std::string& skin : skins) {
            auto sprite = engine::Resources::Load<engine::Sprite>(std::string(StageController::SkinPathPrefix) + sheet +
                                                                  StageController::SkinPathSeparator + skin);
            ASSERT_TRUE(sprite) << sheet << " " << skin;
            EXPECT_TRUE(HasInk(*sprite)) << sheet << " " << skin;
        }
    // Every skin of the characters and the mascot is the build's figure, not the kit's plain one.
    for (const char* data : {platform::SkeletonAnimation::DefaultDataName, Mascot::SkeletonDataName}) {
        auto skeleton = platform::SkeletonData::Load(data);
        ASSERT_TRUE(skeleton) << data;
        for (const auto& skin : skeleton->skins()) {
            auto figure = engine::Resources::Load<engine::Sprite>(std::string(platform::FigureSheet) + "/" +
                                                                  platform::FigureSpriteName(data, skin.name));
            ASSERT_TRUE(figure) << data << " " << skin.name;
            EXPECT_EQ(skeleton->SkinSprite(skin), figure) << skin.name;
            EXPECT_TRUE(HasInk(*figure)) << skin.name;
        }
    }
}

}  // namespace
