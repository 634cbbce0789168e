#include "Unit1.h"

#include <string>

TForm1* Form1 = nullptr;

namespace {

// A text of length 1 whose only byte is the code; nothing is replaced or escaped.
std::string OneCharacterText(int code)
{
    return std::string(1, static_cast<char>(code));
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
{
}

void TForm1::FormCreate(QObject* /*Sender*/)
{
    for (int row = 1; row <= 26; ++row)
        StringGrid1->setCell(0, row, std::to_string((row - 1) * 10));
    for (int col = 1; col <= 10; ++col)
        StringGrid1->setCell(col, 0, std::to_string(col - 1));
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 10; ++col)
            StringGrid1->setCell(col, row, OneCharacterText((row - 1) * 10 + (col - 1)));
    }
    for (int col = 1; col <= 6; ++col)
        StringGrid1->setCell(col, 26, OneCharacterText(250 + (col - 1)));
}
