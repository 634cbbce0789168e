#pragma once
#include <QPushButton>

// A push button of a form. It is never the default button; a focused button is pressed by
// Space or Enter, and every press reports OnClick.
class TButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)

public:
    explicit TButton(QWidget* parent = nullptr);

signals:
    void OnClick(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
