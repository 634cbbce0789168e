#pragma once
#include "TForm.h"
#include "TStringGrid.h"

// The code list's window: one row per single-byte code, its decimal number beside its
// character. Built from the design ":/TFORM1".
class TForm1 : public TForm {
    Q_OBJECT
    Q_PROPERTY(TStringGrid* StringGrid1 MEMBER StringGrid1)

public:
    explicit TForm1(QWidget* parent = nullptr);

    TStringGrid* StringGrid1 = nullptr;

    // Makes StringGrid1 a table of codes that tells each code's character (InstallCodeCells) and fills
    // it: for each code in increasing order, its decimal number in column 0 and
    // then its character in column 1 of the code's row.
    Q_INVOKABLE void ASCII(QObject* Sender);
};

extern TForm1* Form1;
