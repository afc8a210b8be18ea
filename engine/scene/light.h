// Light: a light source in the scene (the stage lights). Sprites draw unlit; lights are read
// and tinted by game code and drawn by the renderer's effects.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/color.h"

namespace engine {

enum class LightType : int { Spot = 0, Directional = 1, Point = 2, Area = 3 };

class Light : public Behaviour {
    BW_OBJECT(Light, Behaviour)
public:
    Light() = default;
    Light(const Light&) = default;

    LightType type() const { return type_; }
    void set_type(LightType value) { type_ = value; }
    Color color() const { return color_; }
    void set_color(Color value) { color_ = value; }
    float intensity() const { return intensity_; }
    void set_intensity(float value) { intensity_ = value; }
    float range() const { return range_; }
    void set_range(float value) { range_ = value; }
    float spotAngle() const { return spotAngle_; }
    void set_spotAngle(float value) { spotAngle_ = value; }
    int cullingMask() const { return cullingMask_; }
    void set_cullingMask(int value) { cullingMask_ = value; }

private:
    LightType type_ = LightType::Point;
    Color color_ = Color::white();
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
    int cullingMask_ = -1;
};

}  // namespace engine
