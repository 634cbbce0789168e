#pragma once
// The small window over a form that shows how far its long work is, with a button to cancel it.
// It appears only once the work has lasted kShowAfterMs: short work shows nothing. Made of Qt's
// own progress dialog, so screen readers read its bar and its Cancel button as they are.

#include <QObject>
#include <QTimer>

class FormScale;
class QProgressDialog;
class QWidget;
class TLongWork;

class TProgressWindow : public QObject {
    Q_OBJECT

public:
    static constexpr int kShowAfterMs = 500;

    // Qt's dialog is measured for 96 dpi (a bar 200 pixels wide); its width follows the form's
    // scale, and it takes the form's font.
    static constexpr int kDesignWidth = 200;

    // Follows work until destroyed; Cancel, Esc or closing the window ask work to stop.
    TProgressWindow(QWidget* over, const FormScale& scale, TLongWork& work);
    ~TProgressWindow() override;

    // For a form that closes while the work finishes: the window goes and does not come back.
    void Hide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();

    TLongWork& work_;
    QProgressDialog* dialog_;
    QTimer updates_;
};
