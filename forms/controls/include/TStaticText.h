#pragma once
#include <QLabel>

// A text label of a form: it takes no focus and sizes itself to its text (and font), keeping
// its top-left corner, whatever size the design gives. Its FocusControl is the control it labels
// (the label's buddy), which assistive technologies then name by the label's caption.
class TStaticText : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE SetCaption)
    Q_PROPERTY(QWidget* FocusControl READ buddy WRITE SetFocusControl)

public:
    explicit TStaticText(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    void SetFocusControl(QWidget* control);
    // Scales the margin around the text (2 pixels) as a form does at another resolution.
    Q_INVOKABLE void ChangeScale(int numerator, int denominator);

protected:
    void changeEvent(QEvent* event) override;

private:
    void FitToText();

    int margin_; // room around the text on each side
};
