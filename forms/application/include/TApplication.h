#pragma once
#include "TForm.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QString>

// The program's application object: one per process, reachable as Application.
// It owns the forms it creates. The first form is the main form, whose closing ends the loop.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Gives the program its icon (the resource ":/MAINICON" that the program links in; throws
    // std::runtime_error without it), the stand-in for the designs' "MS Sans Serif", and the
    // toolkit's own texts in the user's language (Qt's translation for the system locale, where
    // there is one).
    void Initialize();

    // Constructs a form, stores it in reference, keeps it (from here on it is MainForm() if it is
    // the first), then builds it from its design resource (":/" + class name in upper case) and
    // runs its creation handler.
    // A missing or broken design throws std::runtime_error.
    template <class Form>
    void CreateForm(Form*& reference);

    // Shows the main form (maximized or minimized when its window state asks for that) and runs
    // the event loop until Terminate() or the main form closes.
    void Run();
    void Terminate();

    TForm* MainForm() const;

protected:
    // Last safety net for an exception escaping event delivery outside the handlers' guard:
    // the box is queued, not opened inside the delivery.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    // Keeps the form; its closing ends the loop when it is the main form.
    void AddForm(TForm* form);

    QList<QPointer<TForm>> forms_;
    bool terminated_ = false;

    // The tests read whether Terminate() ended the run (no program needs to).
    friend struct TApplicationInside;
};

extern TApplication* Application;

template <class Form>
void TApplication::CreateForm(Form*& reference)
{
    auto* form = new Form();
    reference = form;
    AddForm(form);
    form->CreateFromDesign(QStringLiteral(":/") + QString::fromLatin1(Form::staticMetaObject.className()).toUpper());
}
