#include "Unit1.h"

#include "CellTexts.h"
#include "CodeCells.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
{}

void TForm1::ASCII(QObject* /*Sender*/)
{
    InstallCodeCells(*StringGrid1);
    for (int code = 0; code < kCodeCount; ++code) {
        StringGrid1->SetCell(0, code, DecimalText(code));
        StringGrid1->SetCell(1, code, OneCharacterText(code));
    }
}
