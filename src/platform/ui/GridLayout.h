#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ls {

class RectTransform;

// How many columns a grid has.
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Lays out the active children of its node in cells, row by row from the upper-left corner of
// its rect. Scene fields: "cellSize" ([w, h]), "spacing" ([x, y]), "constraint" ("Flexible": as
// many columns as the width holds; "FixedColumnCount"; "FixedRowCount": a strip of pages is one
// row) and "constraintCount". Each laid-out child gets anchors at the upper-left corner, the
// cell's size as its size offsets, and the anchored position that puts its rect on its cell.
// Children without a RectTransform are left alone. The layout is redone every frame and at once
// when a setting changes, so the game's screen adaptation of the cell size shows immediately.
class GridLayout : public Behaviour<GridLayout> {
public:
    static constexpr const char* kTypeName = "GridLayout";
    static constexpr bool kCopiedByFields = true;

    void reflect(FieldVisitor& f) override;
    void start() override { layout(); }
    void update() override { layout(); }

    Vec2 cellSize() const { return cellSize_; }
    void setCellSize(Vec2 v);
    Vec2 spacing() const { return spacing_; }
    void setSpacing(Vec2 v);
    GridConstraint constraint() const { return constraint_; }
    int constraintCount() const { return constraintCount_; }

    // The number of columns the active children are laid out in now.
    int columns() const;
    void layout();

private:
    Vec2 cellSize_{100, 100};
    Vec2 spacing_{0, 0};
    GridConstraint constraint_ = GridConstraint::Flexible;
    int constraintCount_ = 2;
    // Filled afresh by each layout.
    std::vector<RectTransform*> cells_;
};

}  // namespace ls
