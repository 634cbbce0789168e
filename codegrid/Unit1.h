#pragma once
#include "TForm.h"
#include "TStringGrid.h"

// The code grid's window: the 256 single-byte codes ten to a row, with the tens down the left
// and the last digit across the top. Built from the design ":/TFORM1".
class TForm1 : public TForm {
    Q_OBJECT
    Q_PROPERTY(TStringGrid* StringGrid1 MEMBER StringGrid1)

public:
    explicit TForm1(QWidget* parent = nullptr);

    TStringGrid* StringGrid1 = nullptr;

    // Makes StringGrid1 a table of codes that tells each code's character (InstallCodeCells) and fills
    // it: the labels of column 0 top to bottom, the labels of row 0 left to right,
    // then the codes row by row, each row left to right.
    Q_INVOKABLE void FormCreate(QObject* Sender);
};

extern TForm1* Form1;
