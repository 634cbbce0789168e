#include "TStringGrid.h"

#include "CodePage.h"

#include <QFocusEvent>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr int autoScrollIntervalMs = 60;

struct OptionName {
    TStringGrid::Option option;
    const char* name;
};

constexpr std::array optionTable{
    OptionName{TStringGrid::Option::FixedVertLine, "FixedVertLine"},
    OptionName{TStringGrid::Option::FixedHorzLine, "FixedHorzLine"},
    OptionName{TStringGrid::Option::VertLine, "VertLine"},
    OptionName{TStringGrid::Option::HorzLine, "HorzLine"},
    OptionName{TStringGrid::Option::RangeSelect, "RangeSelect"},
    OptionName{TStringGrid::Option::ThumbTracking, "ThumbTracking"},
};

// QRect::normalized() is off by one for corner points given the wrong way round.
QRect cellRange(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

} // namespace

TStringGrid::TStringGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_options(Option::FixedVertLine | Option::FixedHorzLine | Option::VertLine | Option::HorzLine |
                Option::RangeSelect)
    , m_cells(static_cast<std::size_t>(m_colCount * m_rowCount))
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setTracking(false);
    verticalScrollBar()->setTracking(false);
    m_autoScroll.setInterval(autoScrollIntervalMs);
    connect(&m_autoScroll, &QTimer::timeout, this, &TStringGrid::autoScrollStep);
    m_rawFont = QRawFont::fromFont(font());
    // The current cell's frame is the classic dotted one whatever style the application uses;
    // the Windows style draws it in the inverse of the cell's colour.
    m_focusStyle = QStyleFactory::create(QStringLiteral("Windows"));
    if (m_focusStyle)
        m_focusStyle->setParent(this);
    setScrollBars(QStringLiteral("Both"));
    updateScrollBars();
}

QString TStringGrid::scrollBars() const
{
    switch (m_bars) {
    case Bars::None:
        return QStringLiteral("None");
    case Bars::Horizontal:
        return QStringLiteral("Horizontal");
    case Bars::Vertical:
        return QStringLiteral("Vertical");
    case Bars::Both:
        break;
    }
    return QStringLiteral("Both");
}

QString TStringGrid::borderStyle() const
{
    return m_border ? QStringLiteral("Single") : QStringLiteral("None");
}

QStringList TStringGrid::optionNames() const
{
    QStringList names;
    for (const auto& entry : optionTable) {
        if (m_options.testFlag(entry.option))
            names << QString::fromLatin1(entry.name);
    }
    return names;
}

void TStringGrid::setColCount(int count)
{
    if (count < 1)
        throw std::invalid_argument("TStringGrid: ColCount must be at least 1");
    std::vector<std::string> cells(static_cast<std::size_t>(count * m_rowCount));
    for (int row = 0; row < m_rowCount; ++row) {
        for (int col = 0; col < std::min(count, m_colCount); ++col)
            cells[static_cast<std::size_t>(row * count + col)] =
                std::move(m_cells[static_cast<std::size_t>(row * m_colCount + col)]);
    }
    m_cells = std::move(cells);
    m_colCount = count;
    m_fixedCols = std::min(m_fixedCols, count - 1);
    structureChanged(false);
}

void TStringGrid::setRowCount(int count)
{
    if (count < 1)
        throw std::invalid_argument("TStringGrid: RowCount must be at least 1");
    // Rows are stored one after another, so the kept rows stay where they are.
    m_cells.resize(static_cast<std::size_t>(m_colCount * count));
    m_rowCount = count;
    m_fixedRows = std::min(m_fixedRows, count - 1);
    structureChanged(false);
}

void TStringGrid::setFixedCols(int count)
{
    if (count < 0 || count >= m_colCount)
        throw std::invalid_argument("TStringGrid: FixedCols must be less than ColCount");
    m_fixedCols = count;
    structureChanged(true);
}

void TStringGrid::setFixedRows(int count)
{
    if (count < 0 || count >= m_rowCount)
        throw std::invalid_argument("TStringGrid: FixedRows must be less than RowCount");
    m_fixedRows = count;
    structureChanged(true);
}

void TStringGrid::setDefaultColWidth(int pixels)
{
    if (pixels < 1)
        throw std::invalid_argument("TStringGrid: DefaultColWidth must be at least 1");
    m_colWidth = pixels;
    structureChanged(false);
}

void TStringGrid::setDefaultRowHeight(int pixels)
{
    if (pixels < 1)
        throw std::invalid_argument("TStringGrid: DefaultRowHeight must be at least 1");
    m_rowHeight = pixels;
    structureChanged(false);
}

void TStringGrid::setScrollBars(const QString& which)
{
    if (which == QLatin1String("None"))
        m_bars = Bars::None;
    else if (which == QLatin1String("Horizontal"))
        m_bars = Bars::Horizontal;
    else if (which == QLatin1String("Vertical"))
        m_bars = Bars::Vertical;
    else if (which == QLatin1String("Both"))
        m_bars = Bars::Both;
    else
        throw std::invalid_argument("TStringGrid: unknown ScrollBars value " + which.toStdString());
    const bool horizontal = m_bars == Bars::Horizontal || m_bars == Bars::Both;
    const bool vertical = m_bars == Bars::Vertical || m_bars == Bars::Both;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TStringGrid::setBorderStyle(const QString& style)
{
    if (style == QLatin1String("Single"))
        m_border = true;
    else if (style == QLatin1String("None"))
        m_border = false;
    else
        throw std::invalid_argument("TStringGrid: unknown BorderStyle " + style.toStdString());
    // A Windows panel is exactly two pixels whatever the style, so the cells fit as designed.
    setFrameStyle(m_border ? (QFrame::WinPanel | QFrame::Sunken) : QFrame::NoFrame);
}

void TStringGrid::setOptionNames(const QStringList& names)
{
    Options options;
    for (const QString& name : names) {
        const auto entry = std::find_if(optionTable.begin(), optionTable.end(),
                                        [&](const OptionName& o) { return name == QLatin1String(o.name); });
        if (entry == optionTable.end())
            throw std::invalid_argument("TStringGrid: unknown option " + name.toStdString());
        options |= entry->option;
    }
    setOptions(options);
}

void TStringGrid::setOptions(Options options)
{
    m_options = options;
    const bool tracking = m_options.testFlag(Option::ThumbTracking);
    horizontalScrollBar()->setTracking(tracking);
    verticalScrollBar()->setTracking(tracking);
    if (!m_options.testFlag(Option::RangeSelect) && m_anchor != m_current) {
        const QRect old = selection();
        m_anchor = m_current;
        updateCells(old);
        emit selectionChanged(selection());
    }
    viewport()->update();
}

void TStringGrid::checkIndex(int col, int row) const
{
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        throw std::out_of_range("TStringGrid: cell (" + std::to_string(col) + ", " + std::to_string(row) +
                                ") is outside the grid");
}

std::string TStringGrid::cell(int col, int row) const
{
    checkIndex(col, row);
    return m_cells[static_cast<std::size_t>(row * m_colCount + col)];
}

void TStringGrid::setCell(int col, int row, std::string text)
{
    checkIndex(col, row);
    m_cells[static_cast<std::size_t>(row * m_colCount + col)] = std::move(text);
    updateCells(QRect(col, row, 1, 1));
}

std::optional<int> TStringGrid::columnLeft(int col) const
{
    if (col < 0 || col >= m_colCount)
        return std::nullopt;
    if (col < m_fixedCols)
        return col * colPitch();
    if (col < leftCol())
        return std::nullopt;
    return (m_fixedCols + col - leftCol()) * colPitch();
}

std::optional<int> TStringGrid::rowTop(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return std::nullopt;
    if (row < m_fixedRows)
        return row * rowPitch();
    if (row < topRow())
        return std::nullopt;
    return (m_fixedRows + row - topRow()) * rowPitch();
}

std::optional<int> TStringGrid::columnAt(int x) const
{
    if (x < 0)
        return std::nullopt;
    const int slot = x / colPitch();
    const int col = slot < m_fixedCols ? slot : leftCol() + slot - m_fixedCols;
    if (col >= m_colCount)
        return std::nullopt;
    return col;
}

std::optional<int> TStringGrid::rowAt(int y) const
{
    if (y < 0)
        return std::nullopt;
    const int slot = y / rowPitch();
    const int row = slot < m_fixedRows ? slot : topRow() + slot - m_fixedRows;
    if (row >= m_rowCount)
        return std::nullopt;
    return row;
}

QRect TStringGrid::cellRect(int col, int row) const
{
    const auto left = columnLeft(col);
    const auto top = rowTop(row);
    if (!left || !top)
        return {};
    return QRect(*left, *top, m_colWidth, m_rowHeight);
}

std::optional<QPoint> TStringGrid::cellAt(QPoint viewportPos) const
{
    const auto col = columnAt(viewportPos.x());
    const auto row = rowAt(viewportPos.y());
    if (!col || !row)
        return std::nullopt;
    return QPoint(*col, *row);
}

int TStringGrid::wholeColumnsInView() const
{
    return std::max(1, (viewport()->width() - m_fixedCols * colPitch()) / colPitch());
}

int TStringGrid::wholeRowsInView() const
{
    return std::max(1, (viewport()->height() - m_fixedRows * rowPitch()) / rowPitch());
}

void TStringGrid::setCurrentCell(int col, int row)
{
    checkIndex(col, row);
    if (isFixed(QPoint(col, row)))
        throw std::out_of_range("TStringGrid: label cell (" + std::to_string(col) + ", " + std::to_string(row) +
                                ") cannot become current");
    moveCurrent(QPoint(col, row), false);
}

QRect TStringGrid::selection() const
{
    return cellRange(m_anchor, m_current);
}

int TStringGrid::leftCol() const
{
    return horizontalScrollBar()->value();
}

int TStringGrid::topRow() const
{
    return verticalScrollBar()->value();
}

void TStringGrid::moveCurrent(QPoint target, bool extendSelection)
{
    if (!hasOrdinaryCells())
        return;
    target.setX(std::clamp(target.x(), m_fixedCols, m_colCount - 1));
    target.setY(std::clamp(target.y(), m_fixedRows, m_rowCount - 1));
    const QPoint oldCurrent = m_current;
    const QRect oldSelection = selection();
    m_current = target;
    if (!extendSelection || !m_options.testFlag(Option::RangeSelect))
        m_anchor = target;
    // Both the old and the new range are repainted before a scroll, which repaints everything anyway.
    updateCells(oldSelection);
    updateCells(selection());
    scrollIntoView(m_current);
    if (m_current != oldCurrent)
        emit currentCellChanged(m_current.x(), m_current.y());
    if (selection() != oldSelection)
        emit selectionChanged(selection());
}

void TStringGrid::scrollIntoView(QPoint cell)
{
    const int left = leftCol();
    if (cell.x() < left)
        horizontalScrollBar()->setValue(cell.x());
    else if (cell.x() >= left + wholeColumnsInView())
        horizontalScrollBar()->setValue(cell.x() - wholeColumnsInView() + 1);
    const int top = topRow();
    if (cell.y() < top)
        verticalScrollBar()->setValue(cell.y());
    else if (cell.y() >= top + wholeRowsInView())
        verticalScrollBar()->setValue(cell.y() - wholeRowsInView() + 1);
}

void TStringGrid::updateCells(QRect cells)
{
    // Only the part of the range in view: label cells, then the scrolled columns and rows up to the edge.
    const int lastCol = std::min(m_colCount - 1, leftCol() + viewport()->width() / colPitch());
    const int lastRow = std::min(m_rowCount - 1, topRow() + viewport()->height() / rowPitch());
    const auto clampToView = [](int first, int last, int fixed, int firstScrolled, int lastInView) {
        if (first >= fixed)
            first = std::max(first, firstScrolled);
        return std::pair(first, std::min(last, lastInView));
    };
    const auto [col0, col1] = clampToView(cells.left(), cells.right(), m_fixedCols, leftCol(), lastCol);
    const auto [row0, row1] = clampToView(cells.top(), cells.bottom(), m_fixedRows, topRow(), lastRow);
    if (col0 > col1 || row0 > row1)
        return;
    const QRect first = cellRect(col0, row0);
    const QRect last = cellRect(col1, row1);
    if (first.isNull() || last.isNull()) {
        // A range that spans labels and scrolled-away cells: not worth a finer split.
        viewport()->update();
        return;
    }
    viewport()->update(first.united(last).adjusted(0, 0, 1, 1));
}

void TStringGrid::structureChanged(bool toFirstOrdinaryCell)
{
    const QRect oldSelection = selection();
    const QPoint oldCurrent = m_current;
    if (toFirstOrdinaryCell) {
        m_current = QPoint(m_fixedCols, m_fixedRows);
    } else {
        m_current.setX(std::clamp(m_current.x(), m_fixedCols, m_colCount - 1));
        m_current.setY(std::clamp(m_current.y(), m_fixedRows, m_rowCount - 1));
    }
    m_anchor = m_current;
    updateScrollBars();
    if (toFirstOrdinaryCell) {
        horizontalScrollBar()->setValue(m_fixedCols);
        verticalScrollBar()->setValue(m_fixedRows);
    }
    viewport()->update();
    if (m_current != oldCurrent)
        emit currentCellChanged(m_current.x(), m_current.y());
    if (selection() != oldSelection)
        emit selectionChanged(selection());
}

void TStringGrid::updateScrollBars()
{
    // The last position shows the last column (row) whole at the far edge.
    const int maxLeft = std::max(m_fixedCols, m_colCount - wholeColumnsInView());
    const int maxTop = std::max(m_fixedRows, m_rowCount - wholeRowsInView());
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(std::min(m_fixedCols, m_colCount - 1), maxLeft);
    horizontal->setPageStep(wholeColumnsInView());
    horizontal->setSingleStep(1);
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(std::min(m_fixedRows, m_rowCount - 1), maxTop);
    vertical->setPageStep(wholeRowsInView());
    vertical->setSingleStep(1);
}

void TStringGrid::dragTo(QPoint viewportPos)
{
    // Over the labels or past the last whole cell the range stops at the edge of the view, and
    // while there is more to reach that way the view scrolls one step per tick of the timer.
    const int firstVisibleCol = leftCol();
    const int lastWholeCol = std::min(m_colCount - 1, leftCol() + wholeColumnsInView() - 1);
    const int firstVisibleRow = topRow();
    const int lastWholeRow = std::min(m_rowCount - 1, topRow() + wholeRowsInView() - 1);
    const auto edge = [](int pos, int labelsEnd, int lastWholeEnd, int first, int last, int lowest, int highest,
                         std::optional<int> under, int& target) {
        if (pos < labelsEnd) {
            target = first;
            return first > lowest ? -1 : 0;
        }
        if (pos >= lastWholeEnd) {
            target = last;
            return last < highest ? 1 : 0;
        }
        if (under)
            target = *under;
        return 0;
    };
    QPoint target = m_current;
    m_dragDirection.setX(edge(viewportPos.x(), m_fixedCols * colPitch(),
                              (m_fixedCols + lastWholeCol - firstVisibleCol + 1) * colPitch(), firstVisibleCol,
                              lastWholeCol, m_fixedCols, m_colCount - 1, columnAt(viewportPos.x()), target.rx()));
    m_dragDirection.setY(edge(viewportPos.y(), m_fixedRows * rowPitch(),
                              (m_fixedRows + lastWholeRow - firstVisibleRow + 1) * rowPitch(), firstVisibleRow,
                              lastWholeRow, m_fixedRows, m_rowCount - 1, rowAt(viewportPos.y()), target.ry()));
    moveCurrent(target, true);
    if (m_dragDirection.isNull())
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start();
}

void TStringGrid::autoScrollStep()
{
    if (!m_dragging || m_dragDirection.isNull()) {
        m_autoScroll.stop();
        return;
    }
    const QPoint before = m_current;
    moveCurrent(m_current + m_dragDirection, true);
    if (m_current == before)
        m_autoScroll.stop();
}

void TStringGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, palette().brush(QPalette::Base));

    const int firstSlotX = dirty.left() / colPitch();
    const int lastSlotX = dirty.right() / colPitch();
    const int firstSlotY = dirty.top() / rowPitch();
    const int lastSlotY = dirty.bottom() / rowPitch();
    const QRect selected = selection();
    for (int slotY = firstSlotY; slotY <= lastSlotY; ++slotY) {
        const auto row = rowAt(slotY * rowPitch());
        if (!row)
            break;
        for (int slotX = firstSlotX; slotX <= lastSlotX; ++slotX) {
            const auto col = columnAt(slotX * colPitch());
            if (!col)
                break;
            paintCell(painter, QPoint(*col, *row), selected);
        }
    }
}

void TStringGrid::paintCell(QPainter& painter, QPoint cell, QRect selected)
{
    const QRect area = cellRect(cell.x(), cell.y());
    const bool fixed = isFixed(cell);
    const bool highlighted = !fixed && cell != m_current && selected.contains(cell);
    const QPalette& pal = palette();
    const QPalette::ColorRole background = fixed         ? QPalette::Button
                                           : highlighted ? QPalette::Highlight
                                                         : QPalette::Base;
    const QPalette::ColorRole foreground = fixed         ? QPalette::ButtonText
                                           : highlighted ? QPalette::HighlightedText
                                                         : QPalette::Text;
    painter.fillRect(area, pal.brush(background));
    paintText(painter, area, m_cells[static_cast<std::size_t>(cell.y() * m_colCount + cell.x())],
              pal.color(foreground));
    if (fixed)
        qDrawShadePanel(&painter, area, pal, false, 1);

    // Each cell owns the line to its right and the one below it, the corner pixel included.
    // Every line of a label cell borders a label cell; the lines of an ordinary cell border only
    // ordinary cells, because all cells right of and below one are ordinary too.
    const QColor lineColour = fixed ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0);
    const bool vertical = m_options.testFlag(fixed ? Option::FixedVertLine : Option::VertLine);
    const bool horizontal = m_options.testFlag(fixed ? Option::FixedHorzLine : Option::HorzLine);
    if (vertical)
        painter.fillRect(QRect(area.right() + 1, area.top(), 1, area.height() + 1), lineColour);
    if (horizontal)
        painter.fillRect(QRect(area.left(), area.bottom() + 1, area.width() + 1, 1), lineColour);

    if (cell == m_current && hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = area;
        option.backgroundColor = pal.color(background);
        // The grid always shows where the current cell is, not only after keyboard navigation.
        option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        painter.save();
        painter.setClipRect(area);
        const QStyle* focusStyle = m_focusStyle ? m_focusStyle : style();
        focusStyle->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        painter.restore();
    }
}

void TStringGrid::paintText(QPainter& painter, QRect cellArea, const std::string& bytes, const QColor& colour)
{
    if (bytes.empty() || !m_rawFont.isValid())
        return;
    // One character per byte (codes 128..255 in code page 1250), so each byte gets its own glyph
    // and none acts as a control character.
    const QString text = DecodeCp1250(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));

    QList<quint32> glyphs(text.size());
    int glyphCount = static_cast<int>(glyphs.size());
    if (!m_rawFont.glyphIndexesForChars(text.constData(), static_cast<int>(text.size()), glyphs.data(), &glyphCount))
        return;
    glyphs.resize(glyphCount);
    const QList<QPointF> advances = m_rawFont.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF pen;
    for (const QPointF& advance : advances) {
        positions.append(pen);
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);

    // The text box starts 2 pixels inside the cell's corner; the glyphs hang from the baseline.
    const QPointF baseline(cellArea.left() + 2, cellArea.top() + 2 + fontMetrics().ascent());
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
    QPoint target = m_current;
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
        const int page = (event->key() == Qt::Key_PageUp ? -1 : 1) * wholeRowsInView();
        verticalScrollBar()->setValue(topRow() + page);
        target.ry() += page;
        break;
    }
    case Qt::Key_Home:
        target.setX(m_fixedCols);
        if (control)
            target.setY(m_fixedRows);
        break;
    case Qt::Key_End:
        target.setX(m_colCount - 1);
        if (control)
            target.setY(m_rowCount - 1);
        break;
    default:
        // No editor: typed keys are left to the window.
        event->ignore();
        return;
    }
    moveCurrent(target, shift);
    event->accept();
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const auto cell = cellAt(event->position().toPoint());
    if (!cell || isFixed(*cell))
        return;
    moveCurrent(*cell, event->modifiers().testFlag(Qt::ShiftModifier));
    m_dragging = true;
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    dragTo(event->position().toPoint());
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    m_autoScroll.stop();
}

// The base handlers would repaint the whole control; only the focus frame changes.
void TStringGrid::focusInEvent(QFocusEvent*)
{
    updateCells(QRect(m_current, QSize(1, 1)));
}

void TStringGrid::focusOutEvent(QFocusEvent*)
{
    m_dragging = false;
    m_autoScroll.stop();
    updateCells(QRect(m_current, QSize(1, 1)));
}

void TStringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TStringGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_rawFont = QRawFont::fromFont(font());
        viewport()->update();
    }
}

void TStringGrid::scrollContentsBy(int, int)
{
    // Label rows and columns stay while the rest moves, so the whole view is drawn again.
    viewport()->update();
}
