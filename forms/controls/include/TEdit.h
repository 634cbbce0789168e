#pragma once
#include <QClipboard>
#include <QLineEdit>

// A single-line edit of a form. Its height follows its font (text height + 8, so 21 for the
// design font) whatever height the design gives; it selects all of its text when it gets the
// focus in any way other than a mouse click. A file dropped on it from a file manager puts the
// file's full name in place of its text (undoable like typing); a drop of anything but one
// local file, or one offered only to be moved, is refused and changes nothing; so is the drop of
// a name whose bytes do not come out whole in the host's encoding of names (it would name another
// file). Text pasted into it (keys, context menu, middle button) is cut before its first line
// break (CR or LF), as one-line edits on the desktop the designs come from do.
class TEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)

public:
    explicit TEdit(QWidget* parent = nullptr);

    // Scales the frame around the text (the 8 pixels) as a form does at another resolution.
    Q_INVOKABLE void ChangeScale(int numerator, int denominator);

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FitHeightToFont();
    // Puts the clipboard's text up to its first line break in place of the selection.
    void PasteFirstLine(QClipboard::Mode mode);

    int verticalFrame_; // border and inner margin above and below the text, together
};
