#pragma once
#include <optional>
#include <vector>

// One axis of a grid, columns or rows: how many there are, how many of them are labels (fixed at
// the start and never scrolled), and how many pixels each takes, all alike. Every cell is followed by a
// one-pixel grid line, so a cell's pitch is its size plus one. Positions are pixels along the
// view, from its start; the view shows the labels and then the scrollable indexes from `first`
// (the first one in view) on. No widget is needed, so that the arithmetic can be tested alone.
class GridAxis {
public:
    // An edge drag: the index the dragged range reaches, if any, and which way the view should
    // keep scrolling (-1 back, +1 on, 0 not at all).
    struct DragStep {
        std::optional<int> target;
        int direction = 0;
    };
    // What the scroll bar of this axis takes: its values are the first index in view.
    struct ScrollRange {
        int minimum = 0;
        int maximum = 0;
        int page = 1;
    };

    GridAxis(int count, int fixed, int size);

    int Count() const { return count_; }
    int Fixed() const { return fixed_; }
    // The size of every index, the grid line after it left out.
    int Size() const { return size_; }
    // The pixels of the labels, their lines included.
    int FixedExtent() const;

    // At least 1, else std::invalid_argument; fewer indexes than labels take labels away.
    void SetCount(int count);
    // 0 <= count < Count(), else std::invalid_argument.
    void SetFixed(int count);
    // Pixels, at least 1, else std::invalid_argument.
    void SetSize(int pixels);
    // The size grows by numerator / denominator together with the line after it, which stays one
    // pixel, so that many cells keep their total in proportion. Both positive, else std::invalid_argument.
    void Scale(int numerator, int denominator);

    // The start of an index in view, or nothing for an index outside the axis or scrolled away
    // before first. An index past the view's end still has its position there.
    std::optional<int> Position(int index, int first) const;
    // The index whose pixels, its line included, hold pos; nothing before the start or past the last.
    std::optional<int> IndexAt(int pos, int first) const;
    // The indexes in view, in view order, whose pixels meet the span from `from` to `to` (inclusive).
    std::vector<int> IndexesOver(int from, int to, int first) const;
    // How many scrollable indexes fit whole in a view of extent pixels, from whichever first one;
    // at least 1.
    int WholeInView(int extent) const;
    ScrollRange Range(int extent) const;
    // The first index in view that shows index whole with the view moved as little as it can be;
    // labels are always in view.
    int FirstToShow(int index, int first, int extent) const;
    // Dragging a range to pos: over the labels it stops at the first index in view, past the last
    // whole one at that one; each way it asks to scroll on while there is more to reach.
    DragStep DragTo(int pos, int first, int extent) const;

private:
    int Pitch() const { return size_ + 1; }

    int count_;
    int fixed_;
    int size_;
};
