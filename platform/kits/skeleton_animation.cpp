/*
 * Shows a figure on a sprite renderer and plays named animations on it, where an animation is no
 * more than a length and a height to bob. SkeletonData parses and shares the JSON data and
 * supplies one sprite a skin; AnimationState advances the time of each track; SkeletonAnimation
 * joins the two. Initialize picks data and skin and must succeed before SetAnimation can find a
 * name, because it hands the data to the state. Each frame Update moves the tracks on and then
 * ApplyPose turns track 0 into a position.
 */
#include "platform/kits/skeleton_animation.h"
#include "platform/kits/skeleton_figures.h"

#include "engine/graphics/sprite.h"
#include "engine/graphics/texture2d.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/resources/resources.h"
#include "engine/time/time.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

namespace platform {

namespace {

// The placeholder figure: a body and a head in the skin's colour with a darker rim, standing
// on the picture's lower edge (the pivot), so the skeleton's position is where it stands.
constexpr int FigureWidth = 48;
constexpr int FigureHeight = 64;
// Makes the plain figure 48 / 32 = 1.5 units wide and 64 / 32 = 2 high. Inside this unnamed
// namespace it hides the constant of the same name in skeleton_figures.h; used unqualified outside
// it, the name would be ambiguous.
constexpr float FigurePixelsPerUnit = 32.0f;

// Distance from the centre scaled by the radii: 0 at the centre, 1 on the edge, more outside. For
// the body, centred at (24, 20) with radii 17 and 20, the point (41, 20) gives 17 / 17 = 1.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx;
    const float dy = (y - cy) / ry;
    return std::sqrt(dx * dx + dy * dy);
}

std::shared_ptr<engine::Sprite> DrawFigure(engine::Color32 colour) {
    auto texture = std::make_shared<engine::Texture2D>(FigureWidth, FigureHeight);
    const engine::Color fill(colour);
    const engine::Color rim(fill.r * 0.45f, fill.g * 0.45f, fill.b * 0.45f, 1.0f);
    for (int y = 0; y < FigureHeight; ++y)
        for (int x = 0; x < FigureWidth; ++x) {
            // Samples the middle of the pixel, which keeps the figure symmetric about x = 24, the
            // centre of the 48 columns.
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // The smaller distance joins the two shapes into one: a pixel is drawn when it lies in
            // the body (y from 0 to 40) or the head (y from 37 to 61). Distances above 0.82 and up
            // to 1 make the rim.
            const float d = std::min(Ellipse(px, py, 24.0f, 20.0f, 17.0f, 20.0f), Ellipse(px, py, 24.0f, 49.0f, 12.0f, 12.0f));
            if (d > 1.0f) continue;
            texture->SetPixel(x, y, d > 0.82f ? rim : fill);
        }
    texture->Apply();
    return engine::Sprite::Create(texture, engine::Rect(0, 0, FigureWidth, FigureHeight), {0.5f, 0.0f},
                                  FigurePixelsPerUnit);
}

std::string NotFound(std::string_view what, std::string_view name, const std::shared_ptr<const SkeletonData>& data) {
    return std::string(what) + " not found: " + std::string(name) + " (skeleton data " +
           (data ? data->name() : std::string("none")) + ")";
}

}  // namespace

// ---- data ------------------------------------------------------------------------------------

std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string name, std::string_view json, std::string& error) {
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    data->name_ = std::move(name);
    const auto skins = root.find("skins");
    const auto animations = root.find("animations");
    // An empty skin list is refused because Initialize takes the first skin as the default. An
    // empty animation list is accepted.
    if (skins == root.end() || !skins->is_array() || skins->empty()) {
        error = "no skins";
        return nullptr;
    }
    if (animations == root.end() || !animations->is_array()) {
        error = "no animations";
        return nullptr;
    }
    for (const auto& s : *skins) {
        // find on a value that is not an object returns its end iterator, so these lookups may
        // come before the is_object test.
        const auto n = s.find("name");
        const auto c = s.find("colour");
        if (!s.is_object() || n == s.end() || !n->is_string() || c == s.end() || !c->is_array() || c->size() != 3) {
            error = "a skin without a name or a colour of three numbers";
            return nullptr;
        }
        Skin skin{n->get<std::string>(), {}};
        std::uint8_t channels[3];
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& v = (*c)[i];
            // The type is tested before the conversion, so 200.0 or "200" is refused, not rounded
            // or thrown on.
            if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 255) {
                error = "skin " + skin.name + ": a colour channel outside 0 to 255";
                return nullptr;
            }
            channels[i] = static_cast<std::uint8_t>(v.get<int>());
        }
        skin.colour = {channels[0], channels[1], channels[2], 255};
        data->skins_.push_back(std::move(skin));
    }
    for (const auto& a : *animations) {
        const auto n = a.find("name");
        const auto l = a.find("length");
        // Update takes fmod by the length and ApplyPose divides by it, so zero and negative
        // lengths are refused here.
        if (!a.is_object() || n == a.end() || !n->is_string() || l == a.end() || !l->is_number() ||
            !(l->get<double>() > 0.0)) {
            error = "an animation without a name or a length above 0";
            return nullptr;
        }
        Animation animation{n->get<std::string>(), l->get<float>(), 0.0f};
        // The bob is optional: one that is absent or not a number leaves 0, without an error.
        if (const auto b = a.find("bob"); b != a.end() && b->is_number()) animation.bob = b->get<float>();
        data->animations_.push_back(std::move(animation));
    }
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(std::string_view name) {
    // Weak pointers let the data, and the sprites it holds, go with its last user; a later Load
    // then reads the file again and replaces the expired entry.
    static std::map<std::string, std::weak_ptr<const SkeletonData>, std::less<>> loaded;
    static std::set<std::string, std::less<>> reported;
    if (auto found = loaded.find(name); found != loaded.end())
        if (auto data = found->second.lock()) return data;

    const std::string path = std::string(ResourceFolder) + "/" + std::string(name);
    auto asset = engine::Resources::LoadTextAsset(path);
    // Stands as the reason when there is no asset; Parse overwrites it when the text is at fault.
    std::string error = "missing";
    std::shared_ptr<const SkeletonData> data;
    if (asset) data = Parse(std::string(name), asset->text(), error);
    if (!data) {
        // insert reports true just the first time a name is added. Failures are not cached, so a
        // later call tries the resource again, silently if it fails.
        if (reported.insert(std::string(name)).second)
            engine::Debug::LogError("Skeleton data " + path + " cannot be used: " + error);
        return nullptr;
    }
    loaded[std::string(name)] = data;
    return data;
}

// The pointer leads into the data's own vector and is good while the data is held. With duplicate
// names the first one wins.
const SkeletonData::Skin* SkeletonData::FindSkin(std::string_view name) const {
    for (const Skin& s : skins_)
        if (s.name == name) return &s;
    return nullptr;
}

const SkeletonData::Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const Animation& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

// The cache is mutable because the data is shared as const. It is keyed by skin name, so
// components with the same data and skin share one sprite.
std::shared_ptr<engine::Sprite> SkeletonData::SkinSprite(const Skin& skin) const {
    auto& sprite = sprites_[skin.name];
    if (sprite) return sprite;
    // The build's drawn figure when the sheet has one; else the plain figure in its colour.
    sprite = engine::Resources::Load<engine::Sprite>(std::string(FigureSheet) + "/" + FigureSpriteName(name_, skin.name));
    if (!sprite) sprite = DrawFigure(skin.colour);
    return sprite;
}

// ---- animation state -------------------------------------------------------------------------

const AnimationState::TrackEntry& AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    // Both checks come before tracks_ is touched, so a throw leaves the track playing as it was.
    if (track < 0) throw engine::ArgumentOutOfRangeError("animation track " + std::to_string(track));
    const SkeletonData::Animation* animation = data_ ? data_->FindAnimation(name) : nullptr;
    if (!animation) throw SkeletonNotFoundError(NotFound("Animation", name, data_));
    TrackEntry& entry = tracks_[track];
    // Length and bob are copied into the entry, so Update needs no lookup in the data. The
    // returned reference stays good when other tracks are added, since map nodes do not move, but
    // setting this track again overwrites what it refers to.
    entry = TrackEntry{animation->name, loop, 0.0f, animation->length, animation->bob, false};
    return entry;
}

const AnimationState::TrackEntry* AnimationState::GetCurrent(int track) const {
    auto found = tracks_.find(track);
    return found == tracks_.end() ? nullptr : &found->second;
}

void AnimationState::Update(float deltaTime) {
    for (auto& [track, entry] : tracks_) {
        (void)track;
        entry.time += deltaTime;
        // Reaching the length exactly counts as the end: a loop goes back to 0 and a single run
        // completes.
        if (entry.time < entry.length) continue;
        if (entry.loop) {
            // fmod keeps the overshoot and copes with a step of several cycles: at length 0.5, a
            // time of 0.45 plus 0.1 gives 0.55 and wraps to about 0.05.
            entry.time = std::fmod(entry.time, entry.length);
        } else {
            // Later frames add time again and are clamped again, so the entry stays at its end
            // until the track is set anew.
            entry.time = entry.length;
            entry.complete = true;
        }
    }
}

// ---- component -------------------------------------------------------------------------------

SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : MonoBehaviour(other),
      skeletonDataName(other.skeletonDataName),
      initialSkinName(other.initialSkinName),
      spriteRenderer(other.spriteRenderer) {}

// A copied component brings the names and the renderer but not valid_, the tracks or the rest
// position, so it builds its own skeleton here.
void SkeletonAnimation::Awake() {
    if (!spriteRenderer) spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    // Must come before Initialize, whose ApplyPose places the child relative to restPosition_. A
    // renderer on the component's own object is skipped because it is never moved.
    if (spriteRenderer && spriteRenderer->transform() != transform())
        restPosition_ = spriteRenderer->transform()->localPosition();
    Initialize(false);
}

void SkeletonAnimation::Initialize(bool overwrite) {
    if (valid_ && !overwrite) return;
    auto data = SkeletonData::Load(skeletonDataName);
    const SkeletonData::Skin* skin = nullptr;
    if (data) skin = initialSkinName.empty() ? &data->skins().front() : data->FindSkin(initialSkinName);
    // Missing data also ends here, as skin is then still null. Nothing has been changed yet, so an
    // earlier skeleton survives the throw.
    if (!skin) throw SkeletonNotFoundError(NotFound("Skin", initialSkinName, data));

    // Tracks name animations of the old data, so they go when the data changes. A change of skin
    // alone keeps them running: state_ still holds the data, and Load returns the same pointer.
    if (state_.data_ != data) state_.tracks_.clear();
    state_.data_ = data;
    skeleton_.skinName_ = skin->name;
    valid_ = true;
    if (spriteRenderer) spriteRenderer->set_sprite(data->SkinSprite(*skin));
    ApplyPose();
}

void SkeletonAnimation::Update() {
    state_.Update(engine::Time::deltaTime());
    ApplyPose();
}

void SkeletonAnimation::ApplyPose() {
    if (!spriteRenderer) return;
    spriteRenderer->set_flipX(skeleton_.flipX());
    // The mirroring above applies in either arrangement; the bob needs a renderer on another
    // object.
    if (spriteRenderer->transform() == transform()) return;
    const AnimationState::TrackEntry* entry = state_.GetCurrent(0);
    float rise = 0.0f;
    // Half a sine wave over the cycle: with length 0.5 and bob 0.08 the rise is 0 at time 0, 0.08
    // at 0.25 and back to about 0 at 0.5, so a finished animation rests at its starting height.
    if (entry && entry->bob != 0.0f)
        rise = entry->bob * std::sin(engine::Mathf::PI * entry->time / entry->length);
    // Added to the rest position, not to the current one, so the rises do not pile up from frame
    // to frame.
    spriteRenderer->transform()->set_localPosition(restPosition_ + engine::Vector3{0.0f, rise, 0.0f});
}

}  // namespace platform
