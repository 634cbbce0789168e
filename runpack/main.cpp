#include "Komprim_Unit.h"
#include "TApplication.h"
#include "WriteSignals.h"

int main(int argc, char** argv)
{
    // A write to a pipe whose reader has gone, or past the file-size limit, then fails with an
    // error the error box shows, instead of a signal that ends the program without a word.
    IgnoreWriteSignals();
    TApplication app(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
