// SpriteRegistry: finds a sprite by its name among the sprites the scene assigns to it (the
// list screens' row icons, the bar's tabs, the lock, the reload badges). The main scene gives
// it every sprite of the build's two atlases (LoadShippedSprites).
//
//   auto icon = SpriteRegistry::instance->GetSprite(record.get_IconName().value_or(""));
//
// The index is built when the registry starts: the first sprite of a name wins, empty entries
// are skipped. Before that, and for a name it does not hold, GetSprite gives none; once the
// index is built, a name it cannot answer is logged as a warning once (per registry), so a
// missing picture shows up in the log without flooding it from a list that asks every frame.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/script/mono_behaviour.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class SpriteRegistry : public engine::MonoBehaviour {
    BW_OBJECT(SpriteRegistry, engine::MonoBehaviour)
public:
    // The scene's registry, published in Awake.
    static inline engine::Ref<SpriteRegistry> instance;

    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    std::map<std::string, int, std::less<>> spriteIndex;

    SpriteRegistry() = default;
    SpriteRegistry(const SpriteRegistry& other) : MonoBehaviour(other), sprites(other.sprites) {}

    void Awake() override { instance = this; }
    void Start() override { BuildIndex(); }

    // name -> index for each sprite in order, keeping the first of a name.
    void BuildIndex();
    // The sprite stored for the name, or none.
    std::shared_ptr<engine::Sprite> GetSprite(std::string_view name);

    // Every sprite of the interface atlas and of the icon atlas, in sheet order. An atlas that
    // does not load is logged and left out.
    static std::vector<std::shared_ptr<engine::Sprite>> LoadShippedSprites();
    // The same picture (texture, rect, pivot, border and name) drawn `unitsWide` world units
    // wide, for the world's sprite renderers; none for none.
    static std::shared_ptr<engine::Sprite> Resized(const std::shared_ptr<engine::Sprite>& sprite, float unitsWide);

private:
    bool indexBuilt_ = false;
    std::set<std::string, std::less<>> reportedMissing_;
};
