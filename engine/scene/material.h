// Materials and shaders: how a renderer draws. A material is a shader plus named properties
// (colours, numbers, vectors, textures), shared by the renderers that use it until one asks
// for its own copy (Renderer::material).
#pragma once

#include "engine/math/color.h"
#include "engine/math/vector4.h"
#include "engine/resources/asset.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;

// Marks on objects that the editor and saving would treat apart (kept for game code that sets them).
enum class HideFlags : int {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

class Texture2D;
class Material;

// A shader is a named set of passes; a pass is a C++ function that draws a source picture
// into a destination through a material's properties (Graphics::Blit runs one). A shader
// without passes still names how sprites draw.
class Shader : public Asset {
public:
    using Pass = std::function<void(const Texture2D& source, Texture2D& destination, const Material& material)>;

    explicit Shader(std::string name) : Asset(std::move(name)) {}
    // The shader of that name, one object per name.
    static std::shared_ptr<Shader> Find(std::string_view name);
    bool isSupported() const { return true; }

    int passCount() const { return static_cast<int>(passes_.size()); }
    // Null for a pass the shader does not have.
    const Pass* GetPass(int index) const;
    void SetPasses(std::vector<Pass> passes) { passes_ = std::move(passes); }

private:
    std::vector<Pass> passes_;
};

class Material : public Asset {
public:
    // With no shader, the default sprite shader.
    explicit Material(std::shared_ptr<Shader> shader = nullptr);
    // A copy of the shader and every property (the name too).
    Material(const Material& other);
    ~Material() override;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void set_shader(std::shared_ptr<Shader> shader);
    HideFlags hideFlags() const { return hideFlags_; }
    void set_hideFlags(HideFlags value) { hideFlags_ = value; }
    int renderQueue() const { return renderQueue_; }
    void set_renderQueue(int value) { renderQueue_ = value; }

    // "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void set_color(Color value) { SetColor("_Color", value); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(std::shared_ptr<Texture> value) { SetTexture("_MainTex", std::move(value)); }

    // Setting adds the property when missing. Getting a missing one (or one of another kind)
    // gives black, 0, zero or null.
    void SetColor(std::string_view name, Color value);
    Color GetColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetVector(std::string_view name, Vector4 value);
    Vector4 GetVector(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> value);
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const;
    // Takes every property of `other` (not its shader or name).
    void CopyPropertiesFromMaterial(const Material& other);

    // Changes with every property set, so a renderer can tell when to re-upload.
    std::uint64_t version() const { return version_; }

private:
    enum class Kind : unsigned char { Color, Float, Vector, Texture };
    struct Property {
        std::string name;
        Kind kind;
        Vector4 value;  // a colour as r, g, b, a; a float in x
        std::shared_ptr<Texture> texture;
    };
    Property* Find(std::string_view name, Kind kind);
    const Property* Find(std::string_view name, Kind kind) const;
    Property& Put(std::string_view name, Kind kind);

    std::shared_ptr<Shader> shader_;
    std::vector<Property> properties_;
    HideFlags hideFlags_ = HideFlags::None;
    int renderQueue_ = 3000;
    std::uint64_t version_ = 0;
};

}  // namespace engine
