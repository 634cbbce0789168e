#pragma once
#include <QObject>
#include <QPoint>
#include <QRect>

class QEvent;
class TStringGrid;

// Tells assistive technologies what changes in a grid, as Qt's own item views do: a selection
// event for every cell that joins or leaves the selection (and one for the grid), then a focus
// event for the current cell when it moves while the grid has the keyboard focus, and again when
// the grid gets the focus. Nothing is sent while no assistive technology listens. The grid makes
// one for itself; the first one also makes TStringGridAccessible the grids' interface.
class TStringGridAccessibleEvents : public QObject {
    Q_OBJECT

public:
    explicit TStringGridAccessibleEvents(TStringGrid* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Compares the grid's current cell and selection with those last seen and reports the changes.
    void Update();
    void SendFocus();

    TStringGrid* grid_;
    QPoint current_;
    QRect selection_;
};
