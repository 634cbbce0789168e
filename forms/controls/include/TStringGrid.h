#pragma once

#include "GridAxis.h"
#include "TCellSource.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class KeyboardSearch;
class QMenu;
class QPainter;
class QStyle;

// A table of single-byte texts with label (fixed) columns at the left and label rows at the top.
// Cells are addressed (column, row) from 0 at the top left; label cells are the first FixedCols
// columns and the first FixedRows rows. Scrolling moves whole columns and rows past the labels;
// the scroll bars' values are the first visible ordinary column and row. There is no editor:
// the user moves the current cell, selects a range, scrolls and copies the range, and typing finds
// a cell by its text. What a cell says beyond its bytes (its drawn text, spoken name, description,
// tooltip, which cell a typed text finds) comes from the grid's cell source (TCellSource), which a
// program may replace; the grid itself knows nothing of what its cells mean.
// Assistive technologies are told where the current cell goes and which cells the selection takes
// in and lets go, by Qt's own accessibility events for the grid's children; the grid knows nothing
// of the interface that answers for those children, except that child ChildIndex(cell) is the
// cell. Nothing is sent while no assistive technology listens.
class TStringGrid : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE SetFixedCols)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE SetFixedRows)
    Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)
    Q_PROPERTY(Bars ScrollBars READ ScrollBars WRITE SetScrollBars)
    Q_PROPERTY(Border BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(OptionFlags Options READ Options WRITE SetOptions)

public:
    // A design names these settings by their enumerators' names.
    // Which scroll bars the grid has; each shows only while there is more to scroll to.
    enum class Bars {
        None,
        Horizontal,
        Vertical,
        Both
    };
    Q_ENUM(Bars)
    // Single: a sunken edge inside the bounds; None: the cells reach the edge.
    enum class Border {
        None,
        Single
    };
    Q_ENUM(Border)
    // A grid line that is switched off leaves its pixel in the window colour; the pixel itself is
    // always there.
    enum class Option {
        FixedVertLine = 0x01,
        FixedHorzLine = 0x02,
        VertLine = 0x04,
        HorzLine = 0x08,
        RangeSelect = 0x10,
        ThumbTracking = 0x20, // without it a dragged scroll box moves the view only when released
    };
    Q_DECLARE_FLAGS(OptionFlags, Option)
    Q_FLAG(OptionFlags)

    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    int ColCount() const { return columns_.Count(); }
    int RowCount() const { return rows_.Count(); }
    int FixedCols() const { return columns_.Fixed(); }
    int FixedRows() const { return rows_.Fixed(); }
    int DefaultColWidth() const { return columns_.Size(); }
    int DefaultRowHeight() const { return rows_.Size(); }
    Bars ScrollBars() const { return bars_; }
    Border BorderStyle() const { return border_; }
    OptionFlags Options() const { return options_; }

    // Counts must be at least 1; shrinking below the label count takes labels away. Texts in cells
    // that stay are kept. Throws std::invalid_argument for a count below 1.
    void SetColCount(int count);
    void SetRowCount(int count);
    // 0 <= count < ColCount() (RowCount()), else std::invalid_argument. Moves the current cell and
    // the view to the first ordinary cell.
    void SetFixedCols(int count);
    void SetFixedRows(int count);
    // Pixels without the grid line that follows each cell; at least 1, else std::invalid_argument.
    void SetDefaultColWidth(int pixels);
    void SetDefaultRowHeight(int pixels);
    void SetScrollBars(Bars which);
    void SetBorderStyle(Border style);
    void SetOptions(OptionFlags options);

    // Exactly the bytes that were set, code 0 included. Indexes outside the grid throw std::out_of_range.
    std::string Cell(int col, int row) const;
    void SetCell(int col, int row, std::string text);
    // The cell's text as the grid draws and copies it: its cell source's Text, by default one
    // character per byte, decoded by code page 1250 (codes 0 to 31 stay U+0000 to U+001F).
    // Indexes outside the grid throw std::out_of_range.
    QString CellText(int col, int row) const;

    // The cell as the cell source is asked about it: its place, whether it is a label, its bytes.
    // Indexes outside the grid throw std::out_of_range.
    CellData DataOf(int col, int row) const;
    // Where the grid asks what its cells say (TCellSource); the grid owns it. Null gives back the
    // default source.
    void SetCellSource(std::unique_ptr<const TCellSource> source);
    // What the cell source says of a cell beyond its text: the name a screen reader speaks, the
    // accessible description, the tooltip (empty: none). Indexes outside the grid throw
    // std::out_of_range.
    QString CellSpokenName(int col, int row) const;
    QString CellDescription(int col, int row) const;
    QString CellToolTip(int col, int row) const;
    // The first ordinary cell from start on, row by row and round to the top, that the cell source
    // finds by typed; none if it finds none. A start one column past the end of its row stands for
    // the first cell of the next row.
    std::optional<QPoint> FindCell(const QString& typed, QPoint start) const;

    // The index of the cell (col, row) among the grid's accessible children: row by row, label
    // cells included, row * ColCount() + col.
    int ChildIndex(QPoint cell) const { return cell.y() * ColCount() + cell.x(); }

    // The one pair of geometry functions. CellRect is in viewport coordinates and leaves out the grid
    // lines after the cell; it is null for a cell outside the grid or scrolled away before the first
    // column (row) in view, and lies past the viewport's edge for a cell not yet scrolled into view.
    // CellAt gives the cell whose area (its lines included) holds the point, if any.
    QRect CellRect(int col, int row) const;
    std::optional<QPoint> CellAt(QPoint viewportPos) const;
    // Whether any of the cell shows in the window: neither scrolled out of the grid's view nor out
    // of the form's own view where the window is cut smaller than its design.
    bool CellShows(int col, int row) const;

    // What a form does at another resolution: scales the grid's own pixel measures by
    // numerator / denominator (both positive, else std::invalid_argument). Each cell scales
    // together with the grid line after it, which stays 1 pixel, so that a table of many cells
    // keeps its size in proportion; so do the scroll bars' thickness (17 pixels unscaled, the
    // classic one that designs leave room for) and the text's offset inside a cell (2 pixels).
    Q_INVOKABLE void ChangeScale(int numerator, int denominator);

    // x = column, y = row.
    QPoint CurrentCell() const { return current_; }
    // Makes an ordinary cell current and the selection just that cell; label cells and indexes
    // outside the grid throw std::out_of_range.
    void SetCurrentCell(int col, int row);
    // The selected cells, current cell included: left/right are columns, top/bottom rows.
    QRect Selection() const;
    // What Ctrl+C (or Ctrl+Insert) puts on the clipboard: the selected cells' text as the grid
    // draws it (CellText), in reading order, a line feed between rows, each C0 control and DEL as
    // its picture and each C1 control as U+FFFD (WithControlPictures), so that the rows and
    // columns stay intact.
    QString SelectedText() const;
    // Puts SelectedText on the clipboard, as Ctrl+C does.
    void CopySelection() const;
    // Puts a cell's text (or any text of one line) on the clipboard the way the grid copies its
    // cells: each C0 control and DEL as its picture, each C1 control as U+FFFD (WithControlPictures).
    static void CopyText(const QString& text);
    // The first ordinary column and row in view.
    int LeftCol() const;
    int TopRow() const;

signals:
    void CurrentCellChanged(int col, int row);
    void SelectionChanged(QRect cells);
    // The context menu of the grid is about to open for the ordinary cell cell (the current one):
    // it holds the cell's tooltip as its heading, where there is one, and the copying of the
    // selection. A receiver adds what it offers for the cell; the menu opens once all have.
    void ContextMenuOpening(QMenu* menu, QPoint cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool IsFixed(QPoint cell) const { return cell.x() < FixedCols() || cell.y() < FixedRows(); }
    bool HasOrdinaryCells() const { return FixedCols() < ColCount() && FixedRows() < RowCount(); }
    void CheckIndex(int col, int row) const;

    // The one way the current cell moves: clamps to the ordinary cells, keeps the anchor when
    // extending a range, scrolls the cell into view, signals and repaints what changed.
    void MoveCurrent(QPoint target, bool extendSelection);
    void ScrollIntoView(QPoint cell);
    void UpdateCells(QRect cells);
    void StructureChanged(bool toFirstOrdinaryCell);
    // Tells assistive technologies and the signals' receivers what changed since oldCurrent and
    // oldSelection; every change of the current cell or the selection ends here.
    void Announce(QPoint oldCurrent, QRect oldSelection);
    void AnnounceCell(QPoint cell, QAccessible::Event type);
    void UpdateScrollBars();
    void DragTo(QPoint viewportPos);
    void AutoScrollStep();
    // The current cell's tooltip shown at the cell, so that a keyboard user sees it too; none
    // where the cell does not show (CellShows).
    void ShowCurrentToolTip();
    // The menu key's way: at the current cell, brought into view first.
    void OpenContextMenuAtCurrentCell();
    void OpenContextMenu(QPoint globalPos);

    void PaintCell(QPainter& painter, QPoint cell, QRect selected);
    void PaintText(QPainter& painter, QRect cellArea, const QString& text, const QColor& colour);

    GridAxis columns_{5, 1, 64};
    GridAxis rows_{5, 1, 24};
    int textOffset_ = 2; // from a cell's top-left corner to its text, across and down
    Bars bars_ = Bars::Both;
    Border border_ = Border::Single;
    std::unique_ptr<const TCellSource> cellSource_ = std::make_unique<TCellSource>();
    bool toolTipAfterKey_ = false; // a key moved the current cell: its release shows the tooltip
    OptionFlags options_;
    std::unique_ptr<KeyboardSearch> search_; // typing finds a cell
    std::vector<std::string> cells_; // row by row, ColCount() to a row
    QPoint current_{1, 1};
    QPoint anchor_{1, 1};
    bool dragging_ = false;
    QPoint dragDirection_;
    QTimer autoScroll_;
    QRawFont rawFont_; // of font(); refreshed when the font changes
    QStyle* focusStyle_ = nullptr; // owned; null when the Windows style is not built in
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TStringGrid::OptionFlags)
