// Assets by resource path: a path relative to the resource roots, without file extension
// ("tables/progress"). The roots are looked through in order: the committed resources/ folder,
// then the folder the build generates.
//
// Resources::Load<T>(path) loads an asset of type T through T's static LoadResource(path) and
// hands out the same object while anyone still holds it. Each asset type (TextAsset here;
// sprites, audio clips and prefabs later) brings its own LoadResource, and registers a loader
// for the untyped Resources::Load(path) if it should be found by path alone. A missing asset
// is null.
#pragma once

#include "engine/resources/asset.h"
#include "engine/resources/text_asset.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <vector>

namespace engine {

class Resources {
public:
    static const std::vector<std::string>& roots();
    static void set_roots(std::vector<std::string> roots);
    // Back to BW_RESOURCES_DIR then BW_GENERATED_RESOURCES_DIR.
    static void ResetRoots();

    // The first existing file <root>/<path><extension>, roots first, then extensions in order
    // (an extension may be given with or without its dot; "" means the path as it is).
    // Paths that could leave the roots (absolute, "..", empty parts) find nothing and are
    // logged.
    static std::optional<std::string> FindFile(std::string_view path,
                                               std::initializer_list<std::string_view> extensions);
    static std::optional<std::string> FindFile(std::string_view path, std::span<const std::string_view> extensions);
    static bool IsSafePath(std::string_view path);

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path);
    static std::shared_ptr<TextAsset> LoadTextAsset(std::string_view path) { return Load<TextAsset>(path); }

    // Loads whatever asset is found at path, trying the registered loaders in order (text
    // assets first). Callers take the type they expect with std::dynamic_pointer_cast.
    using Loader = std::function<std::shared_ptr<Asset>(std::string_view path)>;
    static std::shared_ptr<Asset> Load(std::string_view path);
    static void RegisterLoader(Loader loader);

    // Forgets the assets nobody holds any more (the cache keeps no asset alive by itself).
    static void UnloadUnusedAssets();

private:
    static std::shared_ptr<Asset> Cached(std::type_index type, std::string_view path);
    static void Remember(std::type_index type, std::string_view path, const std::shared_ptr<Asset>& asset);
};

template <class T>
std::shared_ptr<T> Resources::Load(std::string_view path) {
    static_assert(std::is_base_of_v<Asset, T>, "Resources::Load needs an Asset type");
    if (auto cached = Cached(typeid(T), path)) return std::static_pointer_cast<T>(cached);
    std::shared_ptr<T> asset = T::LoadResource(path);
    if (asset) Remember(typeid(T), path, asset);
    return asset;
}

}  // namespace engine
