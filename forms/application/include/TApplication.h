#pragma once
#include "TForm.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <string_view>

class FormOwnerCalls;

// The program's application object: one per process, reachable as Application.
// It owns the forms it creates; what they report (their owner, a FormOwnerCalls) comes to its
// ShowException and FormClosed. The first form is the main form, whose closing ends the loop.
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

    // Constructs a form, stores it in reference, gives it the owner that reports here, then builds it
    // from its design resource (":/" + class name in upper case) and runs its creation handler.
    // A missing or broken design throws std::runtime_error.
    template <class Form>
    void CreateForm(Form*& reference);

    // Shows the main form (maximized or minimized when its window state asks for that) and runs
    // the event loop until Terminate() or the main form closes.
    void Run();
    void Terminate();
    bool Terminated() const;

    TForm* MainForm() const;
    QString Title() const;

    // The error box for an exception that left a handler: its message, titled with Title().
    void ShowException(const std::exception& error);
    // Ends the loop when the main form closes.
    void FormClosed(TForm* form);

protected:
    // Last safety net for an exception escaping event delivery outside the handlers' guard:
    // the box is queued, not opened inside the delivery.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    // Keeps the form and sets its owner.
    void AddForm(TForm* form);
    void ShowErrorMessage(std::string_view message);

    QString title_;
    std::unique_ptr<FormOwnerCalls> formOwner_;
    QList<QPointer<TForm>> forms_;
    bool terminated_ = false;
};

extern TApplication* Application;

template <class Form>
void TApplication::CreateForm(Form*& reference)
{
    auto* form = new Form();
    reference = form;
    AddForm(form);
    form->Create(QStringLiteral(":/") + QString::fromLatin1(Form::staticMetaObject.className()).toUpper());
}
