/*
 * Answers name lookups through a map of positions into the sprites vector, so that vector must
 * keep its order once BuildIndex has run. A copied registry takes over the sprites alone, and its
 * own Start has to index them again.
 */
#include "ui/art/sprite_registry.h"

#include "engine/log/log.h"
#include "ui/art/interface_sprites.h"

void SpriteRegistry::BuildIndex() {
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        if (!sprites[i]) continue;
        spriteIndex.try_emplace(sprites[i]->name(), static_cast<int>(i));
    }
    indexBuilt_ = true;
}

std::shared_ptr<engine::Sprite> SpriteRegistry::GetSprite(std::string_view name) {
    auto it = spriteIndex.find(name);
    if (it != spriteIndex.end()) return sprites[static_cast<std::size_t>(it->second)];
    // The indexBuilt_ test comes first so that a lookup made too early does not use up the name's
    // one warning.
    if (indexBuilt_ && reportedMissing_.insert(std::string(name)).second)
        engine::Debug::LogWarning("SpriteRegistry: no sprite named '" + std::string(name) + "'");
    return nullptr;
}

std::vector<std::shared_ptr<engine::Sprite>> SpriteRegistry::LoadShippedSprites() {
    std::vector<std::shared_ptr<engine::Sprite>> all;
    for (const char* path : {InterfaceSprites::InterfaceSheet, InterfaceSprites::IconSheet}) {
        auto sheet = engine::SpriteSheet::LoadResource(path);
        if (!sheet) {
            engine::Debug::LogError(std::string("SpriteRegistry: the atlas ") + path + " is missing");
            continue;
        }
        all.insert(all.end(), sheet->sprites().begin(), sheet->sprites().end());
    }
    return all;
}

std::shared_ptr<engine::Sprite> SpriteRegistry::Resized(const std::shared_ptr<engine::Sprite>& sprite, float unitsWide) {
    // The negated comparison turns away NaN along with zero and negative widths.
    if (!sprite || !(unitsWide > 0.0f)) return nullptr;
    // A rect 128 wide with unitsWide 2 gets 64 pixels per unit, which draws it 2 units wide.
    auto resized = engine::Sprite::Create(sprite->texture(), sprite->rect(), sprite->normalizedPivot(),
                                          sprite->rect().width / unitsWide, 0, sprite->meshType(), sprite->border());
    if (resized) resized->set_name(sprite->name());
    return resized;
}
