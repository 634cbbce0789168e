#pragma once
// The small window over a form that shows how far its long work is, with a button to cancel it.
// It appears only once the work has lasted kShowAfterMs: short work shows nothing. Made of Qt's
// own progress dialog, so screen readers read its bar and its Cancel button as they are.

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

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
    // What its Cancel does, for Esc pressed in the form: the work is asked to stop, and the window
    // goes and does not come back.
    void Cancel();

    // A size as the window shows it, in Czech: below a kibibyte a count of bytes in the plural form
    // that the count takes (1 bajt, 2 to 4 bajty, 0 and 5 or more bajtů); from there on in the
    // binary units with one decimal ("1,5 KiB").
    static QString SizeText(std::int64_t bytes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();

    TLongWork& work_;
    QProgressDialog* dialog_;
    QTimer updates_;
};
