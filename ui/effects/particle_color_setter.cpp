/*
 * Forwards plays and tints to whichever systems are wired; plays and colour changes are counted
 * even without one.
 */
#include "ui/effects/particle_color_setter.h"

void ParticleColorSetter::Play() {
    ++plays_;
    if (firstSystem) firstSystem->Play(true);
}

void ParticleColorSetter::SetColor(engine::Color color) {
    if (color == lastColor_) return;
    lastColor_ = color;
    ++changes_;
    if (firstSystem) firstSystem->set_startColor(color);
    if (secondSystem) secondSystem->set_startColor(color);
}
