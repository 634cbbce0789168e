#pragma once
#include <QLabel>

// A text label of a form: it takes no focus and sizes itself to its text (and font), keeping
// its top-left corner, whatever size the design gives.
class TStaticText : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE SetCaption)

public:
    explicit TStaticText(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);

protected:
    void changeEvent(QEvent* event) override;

private:
    void FitToText();
};
