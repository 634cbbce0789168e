#include "Unit1.h"

#include <string>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent)
    : TForm(parent)
{
}

void TForm1::ASCII(QObject* /*Sender*/)
{
    for (int code = 0; code <= 255; ++code) {
        StringGrid1->setCell(0, code, std::to_string(code));
        // A text of length 1 whose only byte is the code; nothing is replaced or escaped.
        StringGrid1->setCell(1, code, std::string(1, static_cast<char>(code)));
    }
}
