#include "TStringGrid.h"

#include "CellMenu.h"
#include "ControlPictures.h"
#include "KeyboardSearch.h"
#include "ScaledPixels.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <qdrawutil.h>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kAutoScrollIntervalMs = 60;

// The grid lines: silver between ordinary cells, black next to label cells.
constexpr QColor kOrdinaryLineColour(0xC0, 0xC0, 0xC0);
constexpr QColor kLabelLineColour(0x00, 0x00, 0x00);

// The classic scroll bar's thickness at 96 dpi, which the designs leave room for; a style's own
// (14 pixels in Fusion) would leave a strip of window colour between the cells and the bar.
constexpr int kClassicScrollBarThickness = 17;

class ClassicScrollBar : public QScrollBar {
public:
    explicit ClassicScrollBar(Qt::Orientation orientation)
        : QScrollBar(orientation)
    {}

    int Thickness() const { return thickness_; }
    void SetThickness(int pixels)
    {
        thickness_ = pixels;
        updateGeometry();
    }

    // The scroll area gives its bars the thickness of their size hint.
    QSize sizeHint() const override
    {
        QSize hint = QScrollBar::sizeHint();
        if (orientation() == Qt::Vertical) {
            hint.setWidth(thickness_);
        } else {
            hint.setHeight(thickness_);
        }
        return hint;
    }

private:
    int thickness_ = kClassicScrollBarThickness;
};

// QRect::normalized() is off by one for corner points given the wrong way round.
QRect CellRange(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

} // namespace

TStringGrid::TStringGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
    , options_(Option::FixedVertLine | Option::FixedHorzLine | Option::VertLine | Option::HorzLine |
               Option::RangeSelect)
    , search_(std::make_unique<KeyboardSearch>(
          [this](const QString& typed, QPoint start) { return FindCell(typed, start); },
          [this](const QString& typed) { return cellSource_->NamesOneCell(typed); }))
    , cells_(static_cast<std::size_t>(columns_.Count() * rows_.Count()))
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBar(new ClassicScrollBar(Qt::Horizontal));
    setVerticalScrollBar(new ClassicScrollBar(Qt::Vertical));
    horizontalScrollBar()->setTracking(false);
    verticalScrollBar()->setTracking(false);
    autoScroll_.setInterval(kAutoScrollIntervalMs);
    connect(&autoScroll_, &QTimer::timeout, this, &TStringGrid::AutoScrollStep);
    rawFont_ = QRawFont::fromFont(font());
    // The current cell's frame is the classic dotted one whatever style the application uses;
    // the Windows style draws it in the inverse of the cell's colour.
    focusStyle_ = QStyleFactory::create(QStringLiteral("Windows"));
    if (focusStyle_) {
        focusStyle_->setParent(this);
    }
    SetScrollBars(Bars::Both);
    UpdateScrollBars();
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::SetColCount(int count)
{
    const int oldCount = ColCount();
    columns_.SetCount(count);
    std::vector<std::string> cells(static_cast<std::size_t>(count * RowCount()));
    for (int row = 0; row < RowCount(); ++row) {
        for (int col = 0; col < std::min(count, oldCount); ++col) {
            cells[static_cast<std::size_t>(row * count + col)] =
                std::move(cells_[static_cast<std::size_t>(row * oldCount + col)]);
        }
    }
    cells_ = std::move(cells);
    StructureChanged(false);
}

void TStringGrid::SetRowCount(int count)
{
    rows_.SetCount(count);
    // Rows are stored one after another, so the kept rows stay where they are.
    cells_.resize(static_cast<std::size_t>(ColCount() * count));
    StructureChanged(false);
}

void TStringGrid::SetFixedCols(int count)
{
    columns_.SetFixed(count);
    StructureChanged(true);
}

void TStringGrid::SetFixedRows(int count)
{
    rows_.SetFixed(count);
    StructureChanged(true);
}

void TStringGrid::SetDefaultColWidth(int pixels)
{
    columns_.SetSize(pixels);
    StructureChanged(false);
}

void TStringGrid::SetDefaultRowHeight(int pixels)
{
    rows_.SetSize(pixels);
    StructureChanged(false);
}

void TStringGrid::SetScrollBars(Bars which)
{
    bars_ = which;
    const bool horizontal = bars_ == Bars::Horizontal || bars_ == Bars::Both;
    const bool vertical = bars_ == Bars::Vertical || bars_ == Bars::Both;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TStringGrid::SetBorderStyle(Border style)
{
    border_ = style;
    // A Windows panel is exactly two pixels whatever the style, so the cells fit as designed.
    setFrameStyle(border_ == Border::Single ? (QFrame::WinPanel | QFrame::Sunken) : QFrame::NoFrame);
}

void TStringGrid::SetOptions(OptionFlags options)
{
    options_ = options;
    const bool tracking = options_.testFlag(Option::ThumbTracking);
    horizontalScrollBar()->setTracking(tracking);
    verticalScrollBar()->setTracking(tracking);
    if (!options_.testFlag(Option::RangeSelect) && anchor_ != current_) {
        const QRect old = Selection();
        anchor_ = current_;
        UpdateCells(old);
        Announce(current_, old);
    }
    viewport()->update();
}

void TStringGrid::CheckIndex(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) {
        throw std::out_of_range("TStringGrid: cell (" + std::to_string(col) + ", " + std::to_string(row) +
                                ") is outside the grid");
    }
}

std::string TStringGrid::Cell(int col, int row) const
{
    CheckIndex(col, row);
    return cells_[static_cast<std::size_t>(ChildIndex(QPoint(col, row)))];
}

QString TStringGrid::CellText(int col, int row) const
{
    return cellSource_->Text(DataOf(col, row));
}

QString TStringGrid::CellSpokenName(int col, int row) const
{
    return cellSource_->SpokenName(DataOf(col, row));
}

QString TStringGrid::CellDescription(int col, int row) const
{
    return cellSource_->Description(DataOf(col, row));
}

QString TStringGrid::CellToolTip(int col, int row) const
{
    return cellSource_->ToolTip(DataOf(col, row));
}

std::optional<QPoint> TStringGrid::FindCell(const QString& typed, QPoint start) const
{
    const int columns = ColCount() - FixedCols();
    const int count = columns * (RowCount() - FixedRows());
    const int first = (start.y() - FixedRows()) * columns + (start.x() - FixedCols());
    for (int step = 0; step < count; ++step) {
        const int ordinary = (first + step) % count;
        const QPoint cell(FixedCols() + ordinary % columns, FixedRows() + ordinary / columns);
        if (cellSource_->Matches(DataOf(cell.x(), cell.y()), typed)) {
            return cell;
        }
    }
    return std::nullopt;
}

CellData TStringGrid::DataOf(int col, int row) const
{
    CheckIndex(col, row);
    const QPoint cell(col, row);
    return {cell, IsFixed(cell), cells_[static_cast<std::size_t>(ChildIndex(cell))]};
}

void TStringGrid::SetCell(int col, int row, std::string text)
{
    CheckIndex(col, row);
    cells_[static_cast<std::size_t>(ChildIndex(QPoint(col, row)))] = std::move(text);
    UpdateCells(QRect(col, row, 1, 1));
}

void TStringGrid::SetCellSource(std::unique_ptr<const TCellSource> source)
{
    cellSource_ = source ? std::move(source) : std::make_unique<TCellSource>();
    viewport()->update();
}

QRect TStringGrid::CellRect(int col, int row) const
{
    const auto left = columns_.Position(col, LeftCol());
    const auto top = rows_.Position(row, TopRow());
    if (!left || !top) {
        return {};
    }
    return QRect(*left, *top, columns_.Size(), rows_.Size());
}

std::optional<QPoint> TStringGrid::CellAt(QPoint viewportPos) const
{
    const auto col = columns_.IndexAt(viewportPos.x(), LeftCol());
    const auto row = rows_.IndexAt(viewportPos.y(), TopRow());
    if (!col || !row) {
        return std::nullopt;
    }
    return QPoint(*col, *row);
}

bool TStringGrid::CellShows(int col, int row) const
{
    const QRect area = CellRect(col, row);
    return isVisible() && !area.isNull() && viewport()->visibleRegion().intersects(area);
}

void TStringGrid::ChangeScale(int numerator, int denominator)
{
    if (numerator <= 0 || denominator <= 0) {
        throw std::invalid_argument("TStringGrid: a scale must be a positive fraction");
    }
    columns_.Scale(numerator, denominator);
    rows_.Scale(numerator, denominator);
    textOffset_ = ScaledPixels(textOffset_, numerator, denominator);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        auto* classic = static_cast<ClassicScrollBar*>(bar);
        classic->SetThickness(ScaledPixels(classic->Thickness(), numerator, denominator));
    }
    // Lays the bars out again at their new thickness.
    setViewportMargins(viewportMargins());
    StructureChanged(false);
}

void TStringGrid::SetCurrentCell(int col, int row)
{
    CheckIndex(col, row);
    if (IsFixed(QPoint(col, row))) {
        throw std::out_of_range("TStringGrid: label cell (" + std::to_string(col) + ", " + std::to_string(row) +
                                ") cannot become current");
    }
    MoveCurrent(QPoint(col, row), false);
}

QRect TStringGrid::Selection() const
{
    return CellRange(anchor_, current_);
}

QString TStringGrid::SelectedText() const
{
    const QRect cells = Selection();
    QStringList rows;
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        QString text;
        for (int col = cells.left(); col <= cells.right(); ++col) {
            text += CellText(col, row);
        }
        rows.append(WithControlPictures(text));
    }
    return rows.join(QLatin1Char('\n'));
}

void TStringGrid::CopySelection() const
{
    QGuiApplication::clipboard()->setText(SelectedText());
}

void TStringGrid::CopyText(const QString& text)
{
    QGuiApplication::clipboard()->setText(WithControlPictures(text));
}

int TStringGrid::LeftCol() const
{
    return horizontalScrollBar()->value();
}

int TStringGrid::TopRow() const
{
    return verticalScrollBar()->value();
}

void TStringGrid::MoveCurrent(QPoint target, bool extendSelection)
{
    if (!HasOrdinaryCells()) {
        return;
    }
    target.setX(std::clamp(target.x(), FixedCols(), ColCount() - 1));
    target.setY(std::clamp(target.y(), FixedRows(), RowCount() - 1));
    const QPoint oldCurrent = current_;
    const QRect oldSelection = Selection();
    current_ = target;
    if (!extendSelection || !options_.testFlag(Option::RangeSelect)) {
        anchor_ = target;
    }
    // Both the old and the new range are repainted before a scroll, which repaints everything anyway.
    UpdateCells(oldSelection);
    UpdateCells(Selection());
    ScrollIntoView(current_);
    Announce(oldCurrent, oldSelection);
}

void TStringGrid::ScrollIntoView(QPoint cell)
{
    horizontalScrollBar()->setValue(columns_.FirstToShow(cell.x(), LeftCol(), viewport()->width()));
    verticalScrollBar()->setValue(rows_.FirstToShow(cell.y(), TopRow(), viewport()->height()));
}

void TStringGrid::UpdateCells(QRect cells)
{
    // Only the part of the range in view: label cells, then the scrolled columns and rows up to the edge.
    const auto clampToView = [](const GridAxis& axis, int first, int last, int firstScrolled, int extent) {
        if (first >= axis.Fixed()) {
            first = std::max(first, firstScrolled);
        }
        return std::pair(first, std::min(last, axis.IndexAt(extent - 1, firstScrolled).value_or(axis.Count() - 1)));
    };
    const auto [col0, col1] = clampToView(columns_, cells.left(), cells.right(), LeftCol(), viewport()->width());
    const auto [row0, row1] = clampToView(rows_, cells.top(), cells.bottom(), TopRow(), viewport()->height());
    if (col0 > col1 || row0 > row1) {
        return;
    }
    const QRect first = CellRect(col0, row0);
    const QRect last = CellRect(col1, row1);
    if (first.isNull() || last.isNull()) {
        // A range that spans labels and scrolled-away cells: not worth a finer split.
        viewport()->update();
        return;
    }
    viewport()->update(first.united(last).adjusted(0, 0, 1, 1));
}

void TStringGrid::StructureChanged(bool toFirstOrdinaryCell)
{
    const QRect oldSelection = Selection();
    const QPoint oldCurrent = current_;
    if (toFirstOrdinaryCell) {
        current_ = QPoint(FixedCols(), FixedRows());
    } else {
        current_.setX(std::clamp(current_.x(), FixedCols(), ColCount() - 1));
        current_.setY(std::clamp(current_.y(), FixedRows(), RowCount() - 1));
    }
    anchor_ = current_;
    UpdateScrollBars();
    if (toFirstOrdinaryCell) {
        horizontalScrollBar()->setValue(FixedCols());
        verticalScrollBar()->setValue(FixedRows());
    }
    viewport()->update();
    Announce(oldCurrent, oldSelection);
}

void TStringGrid::Announce(QPoint oldCurrent, QRect oldSelection)
{
    const QRect selection = Selection();
    // Assistive technologies hear of it as of Qt's own item views: each cell that joins or leaves
    // the selection, the grid's selection as a whole, then the current cell as the focus.
    if (selection != oldSelection && QAccessible::isActive()) {
        // A smaller grid leaves part of the old range out; its cells are gone, not unselected.
        const QRect touched = selection.united(oldSelection) & QRect(0, 0, ColCount(), RowCount());
        for (int row = touched.top(); row <= touched.bottom(); ++row) {
            for (int col = touched.left(); col <= touched.right(); ++col) {
                const bool was = oldSelection.contains(col, row);
                if (was != selection.contains(col, row)) {
                    AnnounceCell(QPoint(col, row), was ? QAccessible::SelectionRemove : QAccessible::SelectionAdd);
                }
            }
        }
        QAccessibleEvent within(this, QAccessible::SelectionWithin);
        QAccessible::updateAccessibility(&within);
    }
    if (current_ != oldCurrent && hasFocus()) {
        AnnounceCell(current_, QAccessible::Focus);
    }
    if (current_ != oldCurrent) {
        // A tooltip that shows goes with the current cell whatever moved it (a key, the program,
        // an assistive technology), so that it never tells of a cell the user has left.
        if (QToolTip::isVisible()) {
            ShowCurrentToolTip();
        }
        emit CurrentCellChanged(current_.x(), current_.y());
    }
    if (selection != oldSelection) {
        emit SelectionChanged(selection);
    }
}

void TStringGrid::AnnounceCell(QPoint cell, QAccessible::Event type)
{
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent event(this, type);
    event.setChild(ChildIndex(cell));
    QAccessible::updateAccessibility(&event);
}

void TStringGrid::UpdateScrollBars()
{
    const auto update = [](QScrollBar* bar, const GridAxis::ScrollRange& range) {
        bar->setRange(range.minimum, range.maximum);
        bar->setPageStep(range.page);
        bar->setSingleStep(1);
    };
    update(horizontalScrollBar(), columns_.Range(viewport()->width()));
    update(verticalScrollBar(), rows_.Range(viewport()->height()));
}

void TStringGrid::DragTo(QPoint viewportPos)
{
    // Over the labels or past the last whole cell the range stops at the edge of the view, and
    // while there is more to reach that way the view scrolls one step per tick of the timer.
    const GridAxis::DragStep across = columns_.DragTo(viewportPos.x(), LeftCol(), viewport()->width());
    const GridAxis::DragStep down = rows_.DragTo(viewportPos.y(), TopRow(), viewport()->height());
    dragDirection_ = QPoint(across.direction, down.direction);
    MoveCurrent(QPoint(across.target.value_or(current_.x()), down.target.value_or(current_.y())), true);
    if (dragDirection_.isNull()) {
        autoScroll_.stop();
    } else if (!autoScroll_.isActive()) {
        autoScroll_.start();
    }
}

void TStringGrid::AutoScrollStep()
{
    if (!dragging_ || dragDirection_.isNull()) {
        autoScroll_.stop();
        return;
    }
    const QPoint before = current_;
    MoveCurrent(current_ + dragDirection_, true);
    if (current_ == before) {
        autoScroll_.stop();
    }
}

void TStringGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, palette().brush(QPalette::Base));

    const std::vector<int> cols = columns_.IndexesOver(dirty.left(), dirty.right(), LeftCol());
    const QRect selected = Selection();
    for (const int row : rows_.IndexesOver(dirty.top(), dirty.bottom(), TopRow())) {
        for (const int col : cols) {
            PaintCell(painter, QPoint(col, row), selected);
        }
    }
}

void TStringGrid::PaintCell(QPainter& painter, QPoint cell, QRect selected)
{
    const QRect area = CellRect(cell.x(), cell.y());
    const bool fixed = IsFixed(cell);
    const bool highlighted = !fixed && cell != current_ && selected.contains(cell);
    const QPalette& pal = palette();
    const QPalette::ColorRole background = fixed         ? QPalette::Button
                                           : highlighted ? QPalette::Highlight
                                                         : QPalette::Base;
    const QPalette::ColorRole foreground = fixed         ? QPalette::ButtonText
                                           : highlighted ? QPalette::HighlightedText
                                                         : QPalette::Text;
    painter.fillRect(area, pal.brush(background));
    PaintText(painter, area, CellText(cell.x(), cell.y()), pal.color(foreground));
    if (fixed) {
        qDrawShadePanel(&painter, area, pal, false, 1);
    }

    // Each cell owns the line to its right and the one below it, the corner pixel included.
    // Every line of a label cell borders a label cell; the lines of an ordinary cell border only
    // ordinary cells, because all cells right of and below one are ordinary too.
    const QColor lineColour = fixed ? kLabelLineColour : kOrdinaryLineColour;
    const bool vertical = options_.testFlag(fixed ? Option::FixedVertLine : Option::VertLine);
    const bool horizontal = options_.testFlag(fixed ? Option::FixedHorzLine : Option::HorzLine);
    if (vertical) {
        painter.fillRect(QRect(area.right() + 1, area.top(), 1, area.height() + 1), lineColour);
    }
    if (horizontal) {
        painter.fillRect(QRect(area.left(), area.bottom() + 1, area.width() + 1, 1), lineColour);
    }

    if (cell == current_ && hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = area;
        option.backgroundColor = pal.color(background);
        // The grid always shows where the current cell is, not only after keyboard navigation.
        option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        painter.save();
        painter.setClipRect(area);
        const QStyle* focusStyle = focusStyle_ ? focusStyle_ : style();
        focusStyle->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        painter.restore();
    }
}

void TStringGrid::PaintText(QPainter& painter, QRect cellArea, const QString& text, const QColor& colour)
{
    // Each character gets its own glyph, and none acts as a control character.
    if (text.isEmpty() || !rawFont_.isValid()) {
        return;
    }

    QList<quint32> glyphs(text.size());
    int glyphCount = static_cast<int>(glyphs.size());
    if (!rawFont_.glyphIndexesForChars(text.constData(), static_cast<int>(text.size()), glyphs.data(), &glyphCount)) {
        return;
    }
    glyphs.resize(glyphCount);
    // Qt gives a tab that the font has no glyph for the space's glyph, so it would show blank;
    // like every other control code the font lacks, it shows the font's missing glyph instead.
    if (text.contains(QChar::Tabulation)) {
        const quint32 space = rawFont_.glyphIndexesForString(QStringLiteral(" ")).value(0);
        for (qsizetype i = 0; i < glyphs.size() && i < text.size(); ++i) {
            if (text.at(i) == QChar::Tabulation && glyphs[i] == space) {
                glyphs[i] = 0;
            }
        }
    }
    const QList<QPointF> advances = rawFont_.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF pen;
    for (const QPointF& advance : advances) {
        positions.append(pen);
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);

    // The text box starts textOffset_ inside the cell's corner; the glyphs hang from the baseline.
    const QPointF baseline(cellArea.left() + textOffset_, cellArea.top() + textOffset_ + fontMetrics().ascent());
    painter.save();
    painter.setClipRect(cellArea);
    painter.setPen(colour);
    painter.drawGlyphRun(baseline, run);
    painter.restore();
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    // Ctrl+Insert copies too, whichever key scheme the desktop uses.
    if (event->matches(QKeySequence::Copy) ||
        (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier)) {
        CopySelection();
        event->accept();
        return;
    }
    // The menu key and Shift+F10 open the context menu at the current cell.
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        OpenContextMenuAtCurrentCell();
        event->accept();
        return;
    }
    QPoint target = current_;
    switch (event->key()) {
    case Qt::Key_Left:
        target.rx() -= 1;
        break;
    case Qt::Key_Right:
        target.rx() += 1;
        break;
    case Qt::Key_Up:
        target.ry() -= 1;
        break;
    case Qt::Key_Down:
        target.ry() += 1;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The view and the current cell move by the same page, so the cell keeps its place on screen.
        const int page = (event->key() == Qt::Key_PageUp ? -1 : 1) * rows_.WholeInView(viewport()->height());
        verticalScrollBar()->setValue(TopRow() + page);
        target.ry() += page;
        break;
    }
    case Qt::Key_Home:
        target.setX(FixedCols());
        if (control) {
            target.setY(FixedRows());
        }
        break;
    case Qt::Key_End:
        target.setX(ColCount() - 1);
        if (control) {
            target.setY(RowCount() - 1);
        }
        break;
    default:
        // No editor: a typed key searches, and any other is left to the window.
        if (!KeyboardSearch::Searches(*event) || !HasOrdinaryCells()) {
            event->ignore();
            return;
        }
        if (const auto found = search_->Type(event->text(), current_)) {
            MoveCurrent(*found, false);
        }
        toolTipAfterKey_ = true;
        event->accept();
        return;
    }
    MoveCurrent(target, shift);
    toolTipAfterKey_ = true;
    event->accept();
}

void TStringGrid::keyReleaseEvent(QKeyEvent* event)
{
    // A shown tooltip goes at the next key, its release included, so it is shown only now.
    if (toolTipAfterKey_) {
        toolTipAfterKey_ = false;
        ShowCurrentToolTip();
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

void TStringGrid::ShowCurrentToolTip()
{
    // Only at a cell that shows: one out of the window where a form is cut smaller than its design
    // would have its tooltip float away from the window.
    const QString tip = CellToolTip(current_.x(), current_.y());
    if (tip.isEmpty() || !CellShows(current_.x(), current_.y())) {
        QToolTip::hideText();
        return;
    }
    const QRect area = CellRect(current_.x(), current_.y());
    // Below the cell, tied to it, as if the mouse rested there.
    QToolTip::showText(viewport()->mapToGlobal(area.bottomLeft()), tip, viewport(), area);
}

void TStringGrid::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) {
        OpenContextMenuAtCurrentCell();
        return;
    }
    // A click on an ordinary cell outside the selection makes it current first, as a left click
    // would; over a label or past the cells there is no menu.
    const auto cell = CellAt(viewport()->mapFromGlobal(event->globalPos()));
    if (!cell || IsFixed(*cell)) {
        event->ignore();
        return;
    }
    if (!Selection().contains(*cell)) {
        MoveCurrent(*cell, false);
    }
    OpenContextMenu(event->globalPos());
}

void TStringGrid::OpenContextMenuAtCurrentCell()
{
    if (!HasOrdinaryCells()) {
        return;
    }
    // The menu opens at its cell, which the user sees first: a cell scrolled away comes back.
    ScrollIntoView(current_);
    OpenContextMenu(PlaceCellMenu(*viewport(), CellRect(current_.x(), current_.y())));
}

void TStringGrid::OpenContextMenu(QPoint globalPos)
{
    if (!HasOrdinaryCells()) {
        return;
    }
    QMenu* menu = MakeCellMenu(this, CellToolTip(current_.x(), current_.y()), [this] { CopySelection(); });
    emit ContextMenuOpening(menu, current_);
    menu->popup(globalPos);
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const auto cell = CellAt(event->position().toPoint());
    if (!cell || IsFixed(*cell)) {
        return;
    }
    MoveCurrent(*cell, event->modifiers().testFlag(Qt::ShiftModifier));
    dragging_ = true;
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) {
        return;
    }
    DragTo(event->position().toPoint());
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    dragging_ = false;
    autoScroll_.stop();
}

// The base handlers would repaint the whole control; only the focus frame changes.
void TStringGrid::focusInEvent(QFocusEvent*)
{
    AnnounceCell(current_, QAccessible::Focus);
    UpdateCells(QRect(current_, QSize(1, 1)));
}

void TStringGrid::focusOutEvent(QFocusEvent*)
{
    dragging_ = false;
    autoScroll_.stop();
    UpdateCells(QRect(current_, QSize(1, 1)));
}

void TStringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TStringGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        rawFont_ = QRawFont::fromFont(font());
        viewport()->update();
    }
}

bool TStringGrid::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) {
        return QAbstractScrollArea::viewportEvent(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const auto cell = CellAt(help->pos());
    const QString tip = cell ? CellToolTip(cell->x(), cell->y()) : QString();
    if (tip.isEmpty()) {
        // A cell without a tooltip of its own hides the last cell's; the grid's own tooltip, if
        // it has one, shows as for any widget.
        QToolTip::hideText();
        return QAbstractScrollArea::viewportEvent(event);
    }
    // Tied to the cell's area, so that the next cell the mouse rests on tells its own.
    QToolTip::showText(help->globalPos(), tip, viewport(), CellRect(cell->x(), cell->y()));
    return true;
}

void TStringGrid::scrollContentsBy(int, int)
{
    // Label rows and columns stay while the rest moves, so the whole view is drawn again.
    viewport()->update();
}
