#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

class QPainter;
class QStyle;

// A table of single-byte texts with label (fixed) columns at the left and label rows at the top.
// Cells are addressed (column, row) from 0 at the top left; label cells are the first FixedCols
// columns and the first FixedRows rows. Scrolling moves whole columns and rows past the labels;
// the scroll bars' values are the first visible ordinary column and row. There is no editor:
// the user moves the current cell, selects a range and scrolls.
class TStringGrid : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(int ColCount READ colCount WRITE setColCount)
    Q_PROPERTY(int RowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(int FixedCols READ fixedCols WRITE setFixedCols)
    Q_PROPERTY(int FixedRows READ fixedRows WRITE setFixedRows)
    Q_PROPERTY(int DefaultColWidth READ defaultColWidth WRITE setDefaultColWidth)
    Q_PROPERTY(int DefaultRowHeight READ defaultRowHeight WRITE setDefaultRowHeight)
    Q_PROPERTY(QString ScrollBars READ scrollBars WRITE setScrollBars)
    Q_PROPERTY(QString BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(QStringList Options READ optionNames WRITE setOptionNames)

public:
    // Names as they appear in a design's "Options" list. A grid line that is switched off leaves its
    // pixel in the window colour; the pixel itself is always there.
    enum class Option {
        FixedVertLine = 0x01,
        FixedHorzLine = 0x02,
        VertLine = 0x04,
        HorzLine = 0x08,
        RangeSelect = 0x10,
        ThumbTracking = 0x20, // without it a dragged scroll box moves the view only when released
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit TStringGrid(QWidget* parent = nullptr);

    int colCount() const { return m_colCount; }
    int rowCount() const { return m_rowCount; }
    int fixedCols() const { return m_fixedCols; }
    int fixedRows() const { return m_fixedRows; }
    int defaultColWidth() const { return m_colWidth; }
    int defaultRowHeight() const { return m_rowHeight; }
    QString scrollBars() const;
    QString borderStyle() const;
    QStringList optionNames() const;
    Options options() const { return m_options; }

    // Counts must be at least 1; shrinking below the label count takes labels away. Texts in cells
    // that stay are kept. Throws std::invalid_argument for a count below 1.
    void setColCount(int count);
    void setRowCount(int count);
    // 0 <= count < colCount() (rowCount()), else std::invalid_argument. Moves the current cell and
    // the view to the first ordinary cell.
    void setFixedCols(int count);
    void setFixedRows(int count);
    // Pixels without the grid line that follows each cell; at least 1, else std::invalid_argument.
    void setDefaultColWidth(int pixels);
    void setDefaultRowHeight(int pixels);
    // "None", "Horizontal", "Vertical" or "Both"; else std::invalid_argument.
    void setScrollBars(const QString& which);
    // "Single" (a sunken edge inside the bounds) or "None"; else std::invalid_argument.
    void setBorderStyle(const QString& style);
    // Names from Option; an unknown name throws std::invalid_argument.
    void setOptionNames(const QStringList& names);
    void setOptions(Options options);

    // Exactly the bytes that were set, code 0 included. Indexes outside the grid throw std::out_of_range.
    std::string cell(int col, int row) const;
    void setCell(int col, int row, std::string text);

    // The one pair of geometry functions. cellRect is in viewport coordinates and leaves out the grid
    // lines after the cell; it is null for a cell outside the grid or scrolled away before the first
    // column (row) in view, and lies past the viewport's edge for a cell not yet scrolled into view.
    // cellAt gives the cell whose area (its lines included) holds the point, if any.
    QRect cellRect(int col, int row) const;
    std::optional<QPoint> cellAt(QPoint viewportPos) const;

    // x = column, y = row.
    QPoint currentCell() const { return m_current; }
    // Makes an ordinary cell current and the selection just that cell; label cells and indexes
    // outside the grid throw std::out_of_range.
    void setCurrentCell(int col, int row);
    // The selected cells, current cell included: left/right are columns, top/bottom rows.
    QRect selection() const;
    // The first ordinary column and row in view.
    int leftCol() const;
    int topRow() const;

signals:
    void currentCellChanged(int col, int row);
    void selectionChanged(QRect cells);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Bars {
        None,
        Horizontal,
        Vertical,
        Both
    };

    int colPitch() const { return m_colWidth + 1; }
    int rowPitch() const { return m_rowHeight + 1; }
    bool isFixed(QPoint cell) const { return cell.x() < m_fixedCols || cell.y() < m_fixedRows; }
    bool hasOrdinaryCells() const { return m_fixedCols < m_colCount && m_fixedRows < m_rowCount; }
    void checkIndex(int col, int row) const;

    // One axis of the geometry: the left (top) pixel of a column (row) in view, and back.
    std::optional<int> columnLeft(int col) const;
    std::optional<int> rowTop(int row) const;
    std::optional<int> columnAt(int x) const;
    std::optional<int> rowAt(int y) const;
    // How many ordinary columns (rows) fit whole beside (below) the labels; at least 1.
    int wholeColumnsInView() const;
    int wholeRowsInView() const;

    // The one way the current cell moves: clamps to the ordinary cells, keeps the anchor when
    // extending a range, scrolls the cell into view, signals and repaints what changed.
    void moveCurrent(QPoint target, bool extendSelection);
    void scrollIntoView(QPoint cell);
    void updateCells(QRect cells);
    void structureChanged(bool toFirstOrdinaryCell);
    void updateScrollBars();
    void dragTo(QPoint viewportPos);
    void autoScrollStep();

    void paintCell(QPainter& painter, QPoint cell, QRect selected);
    void paintText(QPainter& painter, QRect cellArea, const std::string& bytes, const QColor& colour);

    int m_colCount = 5;
    int m_rowCount = 5;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_colWidth = 64;
    int m_rowHeight = 24;
    Bars m_bars = Bars::Both;
    bool m_border = true;
    Options m_options;
    std::vector<std::string> m_cells; // row by row, m_colCount to a row
    QPoint m_current{1, 1};
    QPoint m_anchor{1, 1};
    bool m_dragging = false;
    QPoint m_dragDirection;
    QTimer m_autoScroll;
    QRawFont m_rawFont; // of font(); refreshed when the font changes
    QStyle* m_focusStyle = nullptr; // owned; null when the Windows style is not built in
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TStringGrid::Options)
