// Automatic layout for OnGUI: controls placed one after another in vertical and horizontal
// groups, sized by their content and their options, inside areas, windows and scroll views.
// The layout pass collects what is drawn; the pass that follows places each control where the
// layout put it, so an OnGUI must draw the same controls in the layout pass and the next one.
//
//   GUILayout::BeginArea(engine::Rect(0, 0, 400, 600));
//   GUILayout::BeginHorizontal();
//   GUILayout::Label("Name");
//   name = GUILayout::TextField(name, GUILayout::Width(200));
//   GUILayout::EndHorizontal();
//   scroll = GUILayout::BeginScrollView(scroll, GUILayout::Height(300));
//   for (auto& line : lines) GUILayout::Label(line);
//   GUILayout::EndScrollView();
//   GUILayout::FlexibleSpace();
//   if (GUILayout::Button("Close")) Close();
//   GUILayout::EndArea();
//
// Outside any area, layout fills the screen from its upper left corner.
#pragma once

#include "engine/gui/gui.h"

#include <concepts>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

struct GUILayoutOption {
    enum class Type : int { FixedWidth, FixedHeight, MinWidth, MaxWidth, MinHeight, MaxHeight, StretchWidth, StretchHeight };
    Type type;
    float value;
};

template <class T>
concept LayoutOption = std::same_as<T, GUILayoutOption>;

class GUILayout {
public:
    using Options = std::initializer_list<GUILayoutOption>;

    static GUILayoutOption Width(float w) { return {GUILayoutOption::Type::FixedWidth, w}; }
    static GUILayoutOption Height(float h) { return {GUILayoutOption::Type::FixedHeight, h}; }
    static GUILayoutOption MinWidth(float w) { return {GUILayoutOption::Type::MinWidth, w}; }
    static GUILayoutOption MaxWidth(float w) { return {GUILayoutOption::Type::MaxWidth, w}; }
    static GUILayoutOption MinHeight(float h) { return {GUILayoutOption::Type::MinHeight, h}; }
    static GUILayoutOption MaxHeight(float h) { return {GUILayoutOption::Type::MaxHeight, h}; }
    static GUILayoutOption ExpandWidth(bool expand) { return {GUILayoutOption::Type::StretchWidth, expand ? 1.0f : 0.0f}; }
    static GUILayoutOption ExpandHeight(bool expand) { return {GUILayoutOption::Type::StretchHeight, expand ? 1.0f : 0.0f}; }

    // Areas: a fixed rectangle that lays out its contents vertically.
    static void BeginArea(const Rect& screenRect);
    static void BeginArea(const Rect& screenRect, const GUIContent& content, const GUIStyle& style);
    static void EndArea();

    template <LayoutOption... O>
    static void BeginHorizontal(const O&... o) { BeginGroupImpl(false, nullptr, {o...}); }
    template <LayoutOption... O>
    static void BeginHorizontal(const GUIStyle& style, const O&... o) { BeginGroupImpl(false, &style, {o...}); }
    static void EndHorizontal() { EndGroupImpl(false); }
    template <LayoutOption... O>
    static void BeginVertical(const O&... o) { BeginGroupImpl(true, nullptr, {o...}); }
    template <LayoutOption... O>
    static void BeginVertical(const GUIStyle& style, const O&... o) { BeginGroupImpl(true, &style, {o...}); }
    static void EndVertical() { EndGroupImpl(true); }

    // A scroll view of the room it is given (or its options), its contents laid out
    // vertically at their full height. Returns the scroll position.
    template <LayoutOption... O>
    static Vector2 BeginScrollView(Vector2 scrollPosition, const O&... o) {
        return BeginScrollViewImpl(scrollPosition, false, false, {o...});
    }
    template <LayoutOption... O>
    static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   const O&... o) {
        return BeginScrollViewImpl(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, {o...});
    }
    static void EndScrollView();

    template <LayoutOption... O>
    static void Label(const GUIContent& content, const O&... o) { LabelImpl(content, nullptr, {o...}); }
    template <LayoutOption... O>
    static void Label(const GUIContent& content, const GUIStyle& style, const O&... o) { LabelImpl(content, &style, {o...}); }
    template <LayoutOption... O>
    static void Box(const GUIContent& content, const O&... o) { BoxImpl(content, nullptr, {o...}); }
    template <LayoutOption... O>
    static void Box(const GUIContent& content, const GUIStyle& style, const O&... o) { BoxImpl(content, &style, {o...}); }
    template <LayoutOption... O>
    static bool Button(const GUIContent& content, const O&... o) { return ButtonImpl(content, nullptr, false, {o...}); }
    template <LayoutOption... O>
    static bool Button(const GUIContent& content, const GUIStyle& style, const O&... o) {
        return ButtonImpl(content, &style, false, {o...});
    }
    template <LayoutOption... O>
    static bool RepeatButton(const GUIContent& content, const O&... o) { return ButtonImpl(content, nullptr, true, {o...}); }
    template <LayoutOption... O>
    static bool RepeatButton(const GUIContent& content, const GUIStyle& style, const O&... o) {
        return ButtonImpl(content, &style, true, {o...});
    }
    template <LayoutOption... O>
    static std::string TextField(const std::string& text, const O&... o) { return FieldImpl(text, -1, nullptr, false, {o...}); }
    template <LayoutOption... O>
    static std::string TextField(const std::string& text, int maxLength, const O&... o) {
        return FieldImpl(text, maxLength, nullptr, false, {o...});
    }
    template <LayoutOption... O>
    static std::string TextField(const std::string& text, const GUIStyle& style, const O&... o) {
        return FieldImpl(text, -1, &style, false, {o...});
    }
    template <LayoutOption... O>
    static std::string TextArea(const std::string& text, const O&... o) { return FieldImpl(text, -1, nullptr, true, {o...}); }
    template <LayoutOption... O>
    static std::string TextArea(const std::string& text, const GUIStyle& style, const O&... o) {
        return FieldImpl(text, -1, &style, true, {o...});
    }
    template <LayoutOption... O>
    static bool Toggle(bool value, const GUIContent& content, const O&... o) { return ToggleImpl(value, content, nullptr, {o...}); }
    template <LayoutOption... O>
    static bool Toggle(bool value, const GUIContent& content, const GUIStyle& style, const O&... o) {
        return ToggleImpl(value, content, &style, {o...});
    }
    // Room that grows to take what its group has to spare.
    static void FlexibleSpace();
    // A gap of `pixels` along the group.
    static void Space(float pixels);

    // The rectangle of the last control placed (zero in the layout pass).
    static Rect lastRect();

private:
    static void BeginGroupImpl(bool vertical, const GUIStyle* style, Options options);
    static void EndGroupImpl(bool vertical);
    static Vector2 BeginScrollViewImpl(Vector2 scroll, bool alwaysH, bool alwaysV, Options options);
    static void LabelImpl(const GUIContent& content, const GUIStyle* style, Options options);
    static void BoxImpl(const GUIContent& content, const GUIStyle* style, Options options);
    static bool ButtonImpl(const GUIContent& content, const GUIStyle* style, bool repeat, Options options);
    static std::string FieldImpl(const std::string& text, int maxLength, const GUIStyle* style, bool multiline,
                                 Options options);
    static bool ToggleImpl(bool value, const GUIContent& content, const GUIStyle* style, Options options);
};

}  // namespace engine
