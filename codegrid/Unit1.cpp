#include "Unit1.h"

#include "CodeText.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
{}

void TForm1::FormCreate(QObject* /*Sender*/)
{
    for (int row = 1; row <= 26; ++row) {
        StringGrid1->SetCell(0, row, DecimalText((row - 1) * 10));
    }
    for (int col = 1; col <= 10; ++col) {
        StringGrid1->SetCell(col, 0, DecimalText(col - 1));
    }
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 10; ++col) {
            StringGrid1->SetCell(col, row, OneCharacterText((row - 1) * 10 + (col - 1)));
        }
    }
    for (int col = 1; col <= 6; ++col) {
        StringGrid1->SetCell(col, 26, OneCharacterText(250 + (col - 1)));
    }
}
