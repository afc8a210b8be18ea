/*
 * Keeps the table of shaders by name and stores a material's properties in one small list searched
 * by name. Setters go through Put, which finds or adds the entry and raises the version; getters
 * go through Find, which also demands the right kind. A name has at most one entry, so setting it
 * as another kind replaces the earlier meaning.
 */
#include "engine/scene/material.h"

#include <unordered_map>

namespace engine {

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    // The table owns a reference to each shader and drops none, so passes given to a found shader
    // reach later callers of the same name.
    static std::unordered_map<std::string, std::shared_ptr<Shader>> shaders;
    std::string key(name);
    auto it = shaders.find(key);
    if (it != shaders.end()) return it->second;
    auto shader = std::make_shared<Shader>(key);
    shaders.emplace(key, shader);
    return shader;
}

// The base is initialised before shader_, so the name is read before the pointer is moved from.
Material::Material(std::shared_ptr<Shader> shader)
    : Asset(shader ? shader->name() : "Sprites-Default"), shader_(shader ? std::move(shader) : Shader::Find("Sprites/Default")) {
    SetColor("_Color", Color::white());
}

// Textures and the shader are shared with the original, not duplicated. The version is not copied,
// so versions only compare within one material.
Material::Material(const Material& other)
    : Asset(other.name()),
      shader_(other.shader_),
      properties_(other.properties_),
      hideFlags_(other.hideFlags_),
      renderQueue_(other.renderQueue_) {}

Material::~Material() = default;

void Material::set_shader(std::shared_ptr<Shader> shader) {
    shader_ = std::move(shader);
    ++version_;
}

Material::Property* Material::Find(std::string_view name, Kind kind) {
    for (auto& p : properties_)
        if (p.name == name && p.kind == kind) return &p;
    return nullptr;
}

const Material::Property* Material::Find(std::string_view name, Kind kind) const {
    for (auto& p : properties_)
        if (p.name == name && p.kind == kind) return &p;
    return nullptr;
}

Material::Property& Material::Put(std::string_view name, Kind kind) {
    ++version_;
    for (auto& p : properties_) {
        if (p.name != name) continue;
        // The old value and texture stay in the entry until overwritten; Find's kind check hides
        // them.
        p.kind = kind;
        return p;
    }
    properties_.push_back(Property{std::string(name), kind, {}, nullptr});
    return properties_.back();
}

void Material::SetColor(std::string_view name, Color c) { Put(name, Kind::Color).value = Vector4(c.r, c.g, c.b, c.a); }

Color Material::GetColor(std::string_view name) const {
    const Property* p = Find(name, Kind::Color);
    if (!p) return Color(0, 0, 0, 0);
    return Color(p->value.x, p->value.y, p->value.z, p->value.w);
}

// SetInt also comes through here, so whole numbers beyond 16777216 can be rounded.
void Material::SetFloat(std::string_view name, float value) { Put(name, Kind::Float).value = Vector4(value, 0, 0, 0); }

float Material::GetFloat(std::string_view name) const {
    const Property* p = Find(name, Kind::Float);
    return p ? p->value.x : 0.0f;
}

void Material::SetVector(std::string_view name, Vector4 value) { Put(name, Kind::Vector).value = value; }

Vector4 Material::GetVector(std::string_view name) const {
    const Property* p = Find(name, Kind::Vector);
    return p ? p->value : Vector4::zero();
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> value) {
    Put(name, Kind::Texture).texture = std::move(value);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    const Property* p = Find(name, Kind::Texture);
    return p ? p->texture : nullptr;
}

// Kind is ignored: this is true for a texture entry even though GetFloat on that name gives 0, and
// for a texture set to null.
bool Material::HasProperty(std::string_view name) const {
    for (auto& p : properties_)
        if (p.name == name) return true;
    return false;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // The whole list is replaced, so properties that only this material had are gone.
    properties_ = other.properties_;
    ++version_;
}

}  // namespace engine

namespace engine {

const Shader::Pass* Shader::GetPass(int index) const {
    // The pointer leads into passes_, so it must not be kept across SetPasses.
    return index >= 0 && index < passCount() ? &passes_[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace engine
