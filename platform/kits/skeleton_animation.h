// The skeletal-animation kit's local stand-in: a component that shows a skinned, animated
// figure, built from skeleton data in the resources.
//
//     auto skeleton = go->AddComponent<platform::SkeletonAnimation>();   // data "character"
//     skeleton->initialSkinName = "tier_03";
//     skeleton->Initialize(true);                          // rebuilt with that skin
//     skeleton->skeleton().set_flipX(true);                // mirrored
//     skeleton->state().SetAnimation(0, "Walk", true);     // track 0, looping
//
// Skeleton data is resources/skeletons/<name>.json:
//     {"skins": [{"name": "tier_00", "colour": [240, 200, 90]}, ...],
//      "animations": [{"name": "Walk", "length": 0.5, "bob": 0.08}, ...]}
// Every skin has a name and a colour (red, green, blue, 0 to 255); every animation a name and
// a length in seconds above 0, and optionally a bob (world units the figure rises at the
// middle of each cycle). The first skin is the default skin. A file that is missing or does
// not read as such data is logged once by name and gives no data.
//
// What callers rely on:
// - Initialize(overwrite) builds the skeleton once (Awake does it); with overwrite it is built
//   again, with initialSkinName (empty: the default skin). A skin the data lacks, or no data,
//   raises SkeletonNotFoundError and the skeleton stays as it was.
// - SetAnimation on a track (0 and up) sets the track's animation by name, from its start,
//   looping or not; a name the data lacks raises SkeletonNotFoundError and the track goes on
//   with what it played. A looping animation wraps at its length; one that does not loop
//   holds its last pose and reads as complete.
// - The figure is the skin's sprite (the build's drawn figure of skeleton_figures.h when the
//   resources have it, else a plain one the kit draws in the skin's colour; one picture per
//   skin and data) on the component's sprite renderer (its own object's, or the
//   one set in `spriteRenderer`), mirrored while flipX is set. When that renderer sits on a
//   child object, track 0's animation bobs the child up and down; the component's own
//   transform is never moved, so callers place and scale it freely.
// - Time is the engine's scaled frame time.
#pragma once

#include "engine/math/color.h"
#include "engine/runtime/errors.h"
#include "engine/scene/renderer.h"
#include "engine/script/mono_behaviour.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Sprite;
}

namespace platform {

// A skin or an animation that the skeleton data does not have.
class SkeletonNotFoundError : public engine::Error {
public:
    explicit SkeletonNotFoundError(const std::string& message) : engine::Error(message) {}
    const char* TypeName() const noexcept override { return "SkeletonNotFoundError"; }
};

class SkeletonData {
public:
    static constexpr const char* ResourceFolder = "skeletons";

    struct Skin {
        std::string name;
        engine::Color32 colour;
    };
    struct Animation {
        std::string name;
        float length = 1.0f;
        float bob = 0.0f;
    };

    // The data at resources/skeletons/<name>.json, shared while anyone holds it; null (logged
    // once per name) when it is missing or malformed.
    static std::shared_ptr<const SkeletonData> Load(std::string_view name);
    // The data of a JSON text; null with the reason in `error` when it is not skeleton data.
    static std::shared_ptr<const SkeletonData> Parse(std::string name, std::string_view json, std::string& error);

    const std::string& name() const { return name_; }
    const std::vector<Skin>& skins() const { return skins_; }
    const std::vector<Animation>& animations() const { return animations_; }
    const Skin* FindSkin(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
    // The placeholder picture of a skin of this data (drawn on first use).
    std::shared_ptr<engine::Sprite> SkinSprite(const Skin& skin) const;

private:
    std::string name_;
    std::vector<Skin> skins_;
    std::vector<Animation> animations_;
    mutable std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> sprites_;
};

// The built skeleton: its skin and its mirroring.
class Skeleton {
public:
    const std::string& skinName() const { return skinName_; }
    bool flipX() const { return flipX_; }
    void set_flipX(bool value) { flipX_ = value; }

private:
    friend class SkeletonAnimation;
    std::string skinName_;
    bool flipX_ = false;
};

// The animation tracks of one skeleton.
class AnimationState {
public:
    struct TrackEntry {
        std::string name;
        bool loop = false;
        float time = 0.0f;  // seconds into the animation, wrapped when looping
        float length = 1.0f;
        float bob = 0.0f;
        bool complete = false;
    };

    // See the header's contract. Raises SkeletonNotFoundError for a name the data lacks (or
    // without data) and ArgumentOutOfRangeError for a negative track.
    const TrackEntry& SetAnimation(int track, std::string_view name, bool loop);
    // The track's entry, or null when nothing was set on it.
    const TrackEntry* GetCurrent(int track) const;
    void Update(float deltaTime);

private:
    friend class SkeletonAnimation;
    std::shared_ptr<const SkeletonData> data_;
    std::map<int, TrackEntry> tracks_;
};

class SkeletonAnimation : public engine::MonoBehaviour {
    BW_OBJECT(SkeletonAnimation, engine::MonoBehaviour)
public:
    static constexpr const char* DefaultDataName = "character";

    // Set before Awake (or before Initialize(true)).
    std::string skeletonDataName = DefaultDataName;
    std::string initialSkinName;
    // Draws the figure; the object's own sprite renderer when unset.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    SkeletonAnimation() = default;
    SkeletonAnimation(const SkeletonAnimation& other);

    void Awake() override;
    void Update() override;

    // See the header's contract.
    void Initialize(bool overwrite);
    bool get_IsValid() const { return valid_; }

    Skeleton& skeleton() { return skeleton_; }
    const Skeleton& skeleton() const { return skeleton_; }
    AnimationState& state() { return state_; }
    const AnimationState& state() const { return state_; }
    const std::shared_ptr<const SkeletonData>& data() const { return state_.data_; }

private:
    void ApplyPose();

    Skeleton skeleton_;
    AnimationState state_;
    engine::Vector3 restPosition_{};
    bool valid_ = false;
};

}  // namespace platform
