// Layout groups: set the rects of their active children (children whose LayoutElement says
// ignoreLayout are left alone; inactive children take no room and no spacing).
//
// VerticalLayoutGroup stacks children top to bottom, HorizontalLayoutGroup left to right, each
// with padding, spacing and a child alignment for the space left over. With control of child
// size on an axis (the default), children get sizes between their minimum and preferred
// sizes, plus a share of the remaining space by their flexible sizes (every child counts as
// flexible 1 while childForceExpand is on); without it they keep their own size there.
// GridLayoutGroup places children in cells of one size, row by row or column by column.
#pragma once

#include "engine/math/vector2.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/ui_behaviour.h"

#include <cstdint>
#include <vector>

namespace engine {

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
    BW_OBJECT(LayoutGroup, UIBehaviour)
    BW_REQUIRE_COMPONENT(RectTransform)
public:
    RectOffset padding() const { return padding_; }
    void set_padding(RectOffset value) { if (!(padding_ == value)) { padding_ = value; SetDirty(); } }
    TextAnchor childAlignment() const { return childAlignment_; }
    void set_childAlignment(TextAnchor value) { if (childAlignment_ != value) { childAlignment_ = value; SetDirty(); } }

    // Collects the children that take part (the vertical pass uses the same list).
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return totalMin_.x; }
    float preferredWidth() const override { return totalPreferred_.x; }
    float flexibleWidth() const override { return totalFlexible_.x; }
    float minHeight() const override { return totalMin_.y; }
    float preferredHeight() const override { return totalPreferred_.y; }
    float flexibleHeight() const override { return totalFlexible_.y; }
    int layoutPriority() const override { return 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override { SetDirty(); }

    // The canvas update's check: marks the layout when the children changed.
    void CheckChildren();

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& other);

    RectTransform* rect() const;
    const std::vector<RectTransform*>& rectChildren() const { return *rectChildren_; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    // Where content of that size (padding excluded) starts along the axis, by the alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // 0, 0.5 or 1: left to right, top to bottom.
    float GetAlignmentOnAxis(int axis) const;
    // Places a child `pos` from the upper left corner along the axis, with that size.
    void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    void SetChildAlongAxis(RectTransform* child, int axis, float pos);
    void SetDirty();
    std::uint64_t ChildSignature() const;

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;

private:
    detail::Uncopied<std::vector<RectTransform*>> rectChildren_;
    Vector2 totalMin_{};
    Vector2 totalPreferred_{};
    Vector2 totalFlexible_{};
    detail::Uncopied<std::uint64_t> signature_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    BW_OBJECT(HorizontalOrVerticalLayoutGroup, LayoutGroup)
public:
    float spacing() const { return spacing_; }
    void set_spacing(float value) { if (spacing_ != value) { spacing_ = value; SetDirty(); } }
    bool childForceExpandWidth() const { return forceExpand_[0]; }
    void set_childForceExpandWidth(bool v) { SetFlag(forceExpand_[0], v); }
    bool childForceExpandHeight() const { return forceExpand_[1]; }
    void set_childForceExpandHeight(bool v) { SetFlag(forceExpand_[1], v); }
    bool childControlWidth() const { return controlSize_[0]; }
    void set_childControlWidth(bool v) { SetFlag(controlSize_[0], v); }
    bool childControlHeight() const { return controlSize_[1]; }
    void set_childControlHeight(bool v) { SetFlag(controlSize_[1], v); }

protected:
    HorizontalOrVerticalLayoutGroup() = default;
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void SetFlag(bool& flag, bool v) { if (flag != v) { flag = v; SetDirty(); } }
    void GetChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;

    float spacing_ = 0.0f;
    bool forceExpand_[2] = {true, true};
    bool controlSize_[2] = {true, true};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    BW_OBJECT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    HorizontalLayoutGroup() = default;
    HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    BW_OBJECT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    VerticalLayoutGroup() = default;
    VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup : public LayoutGroup {
    BW_OBJECT(GridLayoutGroup, LayoutGroup)
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    GridLayoutGroup() = default;
    GridLayoutGroup(const GridLayoutGroup&) = default;

    Corner startCorner() const { return startCorner_; }
    void set_startCorner(Corner v) { if (startCorner_ != v) { startCorner_ = v; SetDirty(); } }
    Axis startAxis() const { return startAxis_; }
    void set_startAxis(Axis v) { if (startAxis_ != v) { startAxis_ = v; SetDirty(); } }
    Vector2 cellSize() const { return cellSize_; }
    void set_cellSize(Vector2 v) { if (!(cellSize_.x == v.x && cellSize_.y == v.y)) { cellSize_ = v; SetDirty(); } }
    Vector2 spacing() const { return spacing_; }
    void set_spacing(Vector2 v) { if (!(spacing_.x == v.x && spacing_.y == v.y)) { spacing_ = v; SetDirty(); } }
    Constraint constraint() const { return constraint_; }
    void set_constraint(Constraint v) { if (constraint_ != v) { constraint_ = v; SetDirty(); } }
    // At least 1.
    int constraintCount() const { return constraintCount_; }
    void set_constraintCount(int v) { v = v < 1 ? 1 : v; if (constraintCount_ != v) { constraintCount_ = v; SetDirty(); } }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);

    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_{0.0f, 0.0f};
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace engine
