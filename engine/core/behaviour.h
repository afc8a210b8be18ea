// Behaviour: a component that can be enabled and disabled.
#pragma once

#include "engine/core/component.h"

namespace engine {

class Behaviour : public Component {
    BW_OBJECT(Behaviour, Component)
public:
    bool enabled() const { return enabled_; }
    // Enabling calls OnEnable, disabling OnDisable (when the game object is active). Disabling
    // does not stop the component's coroutines.
    void set_enabled(bool value);
    // Enabled, and its game object active in the hierarchy.
    bool isActiveAndEnabled() const;

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

private:
    bool enabled_ = true;
    friend struct ObjectAccess;
};

}  // namespace engine
