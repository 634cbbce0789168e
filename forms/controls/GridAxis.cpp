#include "GridAxis.h"

#include "ScaledPixels.h"

#include <algorithm>
#include <stdexcept>

namespace {

void CheckSize(int pixels)
{
    if (pixels < 1) {
        throw std::invalid_argument("GridAxis: a size must be at least 1 pixel");
    }
}

// Scales the size together with its one-pixel grid line, so that sizes and lines keep their
// proportion: 63 at 3/2 gives 64 * 3 / 2 - 1 = 95.
int ScaledSize(int pixels, int numerator, int denominator)
{
    return std::max(1, ScaledPixels(pixels + 1, numerator, denominator) - 1);
}

} // namespace

GridAxis::GridAxis(int count, int fixed, int size)
    : count_(1)
    , fixed_(0)
    , size_(1)
{
    SetCount(count);
    SetFixed(fixed);
    SetSize(size);
}

int GridAxis::FixedExtent() const
{
    return fixed_ * Pitch();
}

void GridAxis::SetCount(int count)
{
    if (count < 1) {
        throw std::invalid_argument("GridAxis: a count must be at least 1");
    }
    count_ = count;
    fixed_ = std::min(fixed_, count - 1);
}

void GridAxis::SetFixed(int count)
{
    if (count < 0 || count >= count_) {
        throw std::invalid_argument("GridAxis: the labels must be fewer than the indexes");
    }
    fixed_ = count;
}

void GridAxis::SetSize(int pixels)
{
    CheckSize(pixels);
    size_ = pixels;
}

void GridAxis::Scale(int numerator, int denominator)
{
    if (numerator <= 0 || denominator <= 0) {
        throw std::invalid_argument("GridAxis: a scale must be a positive fraction");
    }
    size_ = ScaledSize(size_, numerator, denominator);
}

std::optional<int> GridAxis::Position(int index, int first) const
{
    first = std::max(first, fixed_);
    if (index < 0 || index >= count_ || (index >= fixed_ && index < first)) {
        return std::nullopt;
    }
    // The labels before it, then the indexes in view before it.
    return (std::min(index, fixed_) + std::max(0, index - first)) * Pitch();
}

std::optional<int> GridAxis::IndexAt(int pos, int first) const
{
    if (pos < 0) {
        return std::nullopt;
    }
    // The labels, then the indexes in view from first on, each a pitch long.
    const int inView = pos / Pitch();
    if (inView < fixed_) {
        return inView;
    }
    const int index = std::max(first, fixed_) + inView - fixed_;
    return index < count_ ? std::optional(index) : std::nullopt;
}

std::vector<int> GridAxis::IndexesOver(int from, int to, int first) const
{
    std::vector<int> indexes;
    int start = 0;
    const auto take = [&](int index) {
        const int end = start + Pitch();
        if (end > from && start <= to) {
            indexes.push_back(index);
        }
        start = end;
        return start <= to;
    };
    for (int index = 0; index < fixed_; ++index) {
        if (!take(index)) {
            return indexes;
        }
    }
    for (int index = std::max(first, fixed_); index < count_; ++index) {
        if (!take(index)) {
            return indexes;
        }
    }
    return indexes;
}

int GridAxis::WholeInView(int extent) const
{
    // All indexes alike: as many fit from any first one, and a page is as long whatever the content.
    return std::max(1, (extent - FixedExtent()) / Pitch());
}

GridAxis::ScrollRange GridAxis::Range(int extent) const
{
    // The last value shows the last index whole at the far edge, or alone when even it does not fit.
    const int page = WholeInView(extent);
    return {fixed_, std::max(fixed_, count_ - page), page};
}

int GridAxis::FirstToShow(int index, int first, int extent) const
{
    first = std::max(first, fixed_);
    if (index < fixed_) {
        return first;
    }
    if (index < first) {
        return index;
    }
    return std::max(first, index - WholeInView(extent) + 1);
}

GridAxis::DragStep GridAxis::DragTo(int pos, int first, int extent) const
{
    first = std::clamp(first, fixed_, count_ - 1);
    const int lastWhole = std::min(count_ - 1, first + WholeInView(extent) - 1);
    if (pos < FixedExtent()) {
        return {first, first > fixed_ ? -1 : 0};
    }
    if (pos >= *Position(lastWhole, first) + Pitch()) {
        return {lastWhole, lastWhole < count_ - 1 ? 1 : 0};
    }
    return {IndexAt(pos, first), 0};
}
