// Text and layout components configured in the scene:
//   LetterSpacing       a vertex effect on a UI text: each line spreads by spacing / 100 of
//                       the font size per character and shifts back by its alignment's share
//                       of the extra width (left lines grow right, centred both ways, right
//                       lines left); four vertices a character, a line feed one quad. A text
//                       with more characters than quads stops at the first one missing.
//   HeightFollower      a rect whose height follows the navigator's page offset: baseHeight -
//                       1347 at Start and while the offset is exactly -1347, else baseHeight +
//                       offset + 50, applied only on frames the offset changed
//   AspectHeightFitter  at Start adds (height / width - 4/3) x 718.21887 to each rect's
//                       height and puts the target at reference height x -45 / 100
//   RandomImageSprite   PickAny / PickOther show a random other sprite (PickOther also avoids
//                       the default one); ResetSprite shows the default; when no sprite
//                       passes, the image keeps its own
//   ImageSpriteSetter   SetSprite(sprite) on its image
//   PlaceholderBehaviour  marks an object; does nothing
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <memory>
#include <vector>

class LetterSpacing : public engine::BaseVertexEffect {
    BW_OBJECT(LetterSpacing, engine::BaseVertexEffect)
public:
    // Where the editor offered it, kept with the component.
    static constexpr const char* MenuPath = "UI/Effects/Letter Spacing";
    static constexpr int MenuOrder = 14;
    static constexpr const char* MissingText = "LetterSpacing: its object has no text";

    LetterSpacing() = default;
    LetterSpacing(const LetterSpacing& other) : BaseVertexEffect(other), spacing_(other.spacing_) {}

    float get_Spacing() const { return spacing_; }
    // A new value marks the text's vertices for rebuilding.
    void set_Spacing(float value);
    void ModifyVertices(std::vector<engine::UIVertex>& verts) override;

private:
    float spacing_ = 0.0f;
};

class HeightFollower : public engine::MonoBehaviour {
    BW_OBJECT(HeightFollower, engine::MonoBehaviour)
public:
    // The navigator's offset of a page scrolled all the way, and the margin added otherwise.
    static constexpr float CollapsedOffset = -1347.0f;
    static constexpr float Margin = 50.0f;

    float baseHeight = 0.0f;

    HeightFollower() = default;
    HeightFollower(const HeightFollower& other) : MonoBehaviour(other), baseHeight(other.baseHeight) {}

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SetHeight(float height);
    float lastOffset_ = 999.0f;
    float currentOffset_ = 0.0f;
    engine::Ref<engine::RectTransform> rect_;
};

class AspectHeightFitter : public engine::MonoBehaviour {
    BW_OBJECT(AspectHeightFitter, engine::MonoBehaviour)
public:
    static constexpr float FourByThree = 1.3333334f;
    static constexpr float HeightPerAspect = 718.21887f;
    static constexpr float TargetShare = -45.0f;

    std::vector<engine::Ref<engine::RectTransform>> rects;
    engine::Ref<engine::RectTransform> reference;
    engine::Ref<engine::Transform> target;

    AspectHeightFitter() = default;
    AspectHeightFitter(const AspectHeightFitter& other)
        : MonoBehaviour(other), rects(other.rects), reference(other.reference), target(other.target) {}

    void Start() override;
    // The height added at a screen of that many pixels.
    static float ExtraHeight(int width, int height);
};

class RandomImageSprite : public engine::MonoBehaviour {
    BW_OBJECT(RandomImageSprite, engine::MonoBehaviour)
public:
    static void Methods(engine::MethodTable<RandomImageSprite>& t) {
        t.Add("PickAny", &RandomImageSprite::PickAny);
        t.Add("PickOther", &RandomImageSprite::PickOther);
        t.Add("ResetSprite", &RandomImageSprite::ResetSprite);
    }

    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    engine::Ref<engine::Image> image;
    std::shared_ptr<engine::Sprite> defaultSprite;

    RandomImageSprite() = default;
    RandomImageSprite(const RandomImageSprite& other)
        : MonoBehaviour(other), sprites(other.sprites), image(other.image), defaultSprite(other.defaultSprite) {}

    void PickAny();
    void PickOther();
    void ResetSprite();

private:
    void Pick(bool avoidDefault);
};

class ImageSpriteSetter : public engine::MonoBehaviour {
    BW_OBJECT(ImageSpriteSetter, engine::MonoBehaviour)
public:
    engine::Ref<engine::Image> image;

    ImageSpriteSetter() = default;
    ImageSpriteSetter(const ImageSpriteSetter& other) : MonoBehaviour(other), image(other.image) {}

    void SetSprite(std::shared_ptr<engine::Sprite> sprite) { image->set_sprite(std::move(sprite)); }
};

class PlaceholderBehaviour : public engine::MonoBehaviour {
    BW_OBJECT(PlaceholderBehaviour, engine::MonoBehaviour)
public:
    PlaceholderBehaviour() = default;
    PlaceholderBehaviour(const PlaceholderBehaviour& other) : MonoBehaviour(other) {}
};
