#pragma once
#include "TButton.h"
#include "TEdit.h"
#include "TForm.h"
#include "TOpenDialog.h"
#include "TStaticText.h"

// The packer's window: names a plain and a packed file, packs one into the other or back, and
// shows the packed size as a percentage of the plain size. Built from the design ":/TFORM1".
class TForm1 : public TForm {
    Q_OBJECT
    Q_PROPERTY(TButton* Button1 MEMBER Button1)
    Q_PROPERTY(TButton* Button2 MEMBER Button2)
    Q_PROPERTY(TButton* Button3 MEMBER Button3)
    Q_PROPERTY(TButton* Button4 MEMBER Button4)
    Q_PROPERTY(TButton* Button5 MEMBER Button5)
    Q_PROPERTY(TStaticText* StaticText1 MEMBER StaticText1)
    Q_PROPERTY(TStaticText* StaticText2 MEMBER StaticText2)
    Q_PROPERTY(TStaticText* StaticText3 MEMBER StaticText3)
    Q_PROPERTY(TEdit* EditProc MEMBER EditProc)
    Q_PROPERTY(TEdit* EditRozbaleny MEMBER EditRozbaleny)
    Q_PROPERTY(TEdit* EditSbaleny MEMBER EditSbaleny)
    Q_PROPERTY(TOpenDialog* OpenDialog1 MEMBER OpenDialog1)

public:
    explicit TForm1(QWidget* parent = nullptr);

    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;
    TButton* Button4 = nullptr;
    TButton* Button5 = nullptr;
    TStaticText* StaticText1 = nullptr;
    TStaticText* StaticText2 = nullptr;
    TStaticText* StaticText3 = nullptr;
    TEdit* EditProc = nullptr;
    TEdit* EditRozbaleny = nullptr;
    TEdit* EditSbaleny = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;

    // Packs the file named in EditRozbaleny into the one named in EditSbaleny; EditProc then
    // shows the ratio. A failing file step raises EInOutError and EditProc keeps its text.
    // Both show the busy cursor while the file work runs, which runs off the window's thread
    // (RunLongWork): a stop by the user, like a failure, leaves the target's name holding what it
    // held before and EditProc as it was.
    Q_INVOKABLE void Komprimator(QObject* Sender);
    // Unpacks the file named in EditSbaleny into the one named in EditRozbaleny.
    Q_INVOKABLE void Dekomprimator(QObject* Sender);
    // Ends the program.
    Q_INVOKABLE void Button3Click(QObject* Sender);
    // Let the user pick the plain (packed) file's name through OpenDialog1.
    Q_INVOKABLE void NajdiRozbaleny(QObject* Sender);
    Q_INVOKABLE void NajdiSbaleny(QObject* Sender);
};

extern TForm1* Form1;
