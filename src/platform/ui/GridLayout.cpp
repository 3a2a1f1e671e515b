/*
 * Places a node's active RectTransform children in equal cells, left to right and then downwards.
 * Each pass collects the children, gets the column count from the constraint, and overwrites every
 * collected child's anchors, size and position. The cell size and spacing setters run a pass at
 * once, whereas reflect only visits the fields.
 */
#include "platform/ui/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEnums.h"

namespace ls {

namespace {

const EnumNames<GridConstraint> kConstraints = {
    {"Flexible", GridConstraint::Flexible},
    {"FixedColumnCount", GridConstraint::FixedColumnCount},
    {"FixedRowCount", GridConstraint::FixedRowCount},
};

// The children laid out, in order; kept in a list the grid reuses, as it lays out every frame.
void laidOut(const Node& n, std::vector<RectTransform*>& out) {
    out.clear();
    for (auto& c : n.children())
        if (c->activeSelf())
            if (auto* rt = c->get<RectTransform>()) out.push_back(rt);
}

// Must filter exactly as laidOut does, or the column count would not match the cells placed.
int laidOutCount(const Node& n) {
    int count = 0;
    for (auto& c : n.children())
        if (c->activeSelf() && c->get<RectTransform>()) ++count;
    return count;
}

}  // namespace

void GridLayout::reflect(FieldVisitor& f) {
    f("cellSize", cellSize_);
    f("spacing", spacing_);
    enumField(f, "GridLayout", "constraint", constraint_, kConstraints);
    f("constraintCount", constraintCount_);
}

void GridLayout::setCellSize(Vec2 v) {
    cellSize_ = v;
    layout();
}

void GridLayout::setSpacing(Vec2 v) {
    spacing_ = v;
    layout();
}

int GridLayout::columns() const {
    const int n = laidOutCount(*node());
    // At least 1, as it divides below and layout takes a remainder by the result.
    const int count = std::max(1, constraintCount_);
    switch (constraint_) {
        case GridConstraint::FixedColumnCount:
            return count;
        case GridConstraint::FixedRowCount:
            // Rounds up: 7 children in 3 rows give (7 + 2) / 3 = 3 columns.
            return std::max(1, (n + count - 1) / count);
        case GridConstraint::Flexible:
            break;
    }
    // A row has one gap fewer than cells, so one spacing is added to the width: 320 wide with
    // cells of 100 and spacing 10 gives 330 / 110 = 3.
    const float width = frameOf(*node()).rect.size.x;
    const float step = cellSize_.x + spacing_.x;
    if (step <= 0) return std::max(1, n);
    // A cell that fits to within a rounding error of the adapted sizes still fits.
    return std::max(1, static_cast<int>(std::floor((width + spacing_.x) / step + 1e-4f)));
}

void GridLayout::layout() {
    if (!node()) return;
    std::vector<RectTransform*>& cells = cells_;
    laidOut(*node(), cells);
    const int cols = columns();
    for (size_t i = 0; i < cells.size(); ++i) {
        RectTransform* rt = cells[i];
        const int col = static_cast<int>(i) % cols;
        const int row = static_cast<int>(i) / cols;
        rt->setAnchorMin({0, 1});
        rt->setAnchorMax({0, 1});
        rt->setSizeDelta(cellSize_);
        // The cell's upper-left corner, from the grid's upper-left corner, y pointing up.
        const Vec2 corner(static_cast<float>(col) * (cellSize_.x + spacing_.x),
                          -static_cast<float>(row) * (cellSize_.y + spacing_.y));
        const Vec2 pivot = rt->pivot();
        // Moves from the corner to the child's own pivot: a centred pivot in a 100 x 100 first
        // cell lands at (50, -50).
        rt->setAnchoredPosition(corner + Vec2(pivot.x * cellSize_.x, -(1.0f - pivot.y) * cellSize_.y));
    }
}

}  // namespace ls
