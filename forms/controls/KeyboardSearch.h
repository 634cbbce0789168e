#pragma once
#include <QElapsedTimer>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;

// Typing finds a cell, as Qt's item views search by keyboard: keys typed within the desktop's
// keyboard input interval of each other join into one text, which is looked for from the current
// cell on; the same key typed again and again steps through the cells that begin with it. A text
// that names one cell as a whole (a decimal code in the code viewers) finds that cell or, naming
// none, leaves the current cell where the typing began. The search only says where the current
// cell goes; the grid moves it.
class KeyboardSearch {
public:
    // The first cell from start on, row by row and round to the top, that typed finds; start may
    // be one column past the end of its row, which stands for the first cell of the next row.
    using FindCell = std::function<std::optional<QPoint>(const QString& typed, QPoint start)>;
    // Whether typed names one cell as a whole rather than the beginning of cells' texts.
    using NamesOneCell = std::function<bool(const QString& typed)>;

    KeyboardSearch(FindCell find, NamesOneCell namesOneCell);

    // Whether the key types text to search by: printable characters, without Ctrl, Alt or Meta.
    static bool Searches(const QKeyEvent& event);

    // The text of one key typed while current is the current cell: where the current cell goes;
    // none where it stays.
    std::optional<QPoint> Type(const QString& text, QPoint current);

private:
    FindCell find_;
    NamesOneCell namesOneCell_;
    QString typed_; // the text so far
    QPoint origin_; // the current cell when the text began
    QElapsedTimer sinceTyped_;
};
