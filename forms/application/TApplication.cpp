#include "TApplication.h"

#include "AccessibleControls.h"
#include "DisplayCheck.h"
#include "ErrorBox.h"
#include "FormAccessible.h"

#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QStringList>
#include <QTranslator>
#include <QtGlobal>

#include <exception>
#include <stdexcept>

TApplication* Application = nullptr;

namespace {

// Stand-ins for "MS Sans Serif", best first. At 11 pixels both have the text height 13 that the
// designs assume, so forms keep their designed geometry; the condensed face is narrow enough for
// the designed captions ("Komprimovat" in 73 pixels), plain DejaVu Sans overflows them by a pixel.
// Liberation Sans would fit the captions but its text height of 12 shrinks every form by 12/13.
const char* const kDesignFontFamily = "MS Sans Serif";
const char* const kStandInFontFamilies[] = {"DejaVu Sans Condensed", "DejaVu Sans"};
// Forms scale themselves to the screen's resolution (FormScale). Qt's own high-DPI scaling on
// top would scale them twice, and would also scale what keeps its designed pixels (a form's
// outer size, a grid's cells); with it off, Qt reports the screen's true logical resolution.
// Runs before QApplication's construction, as does the check for a display to show windows on.
int& BeforeQApplication(int& argc, char** argv)
{
    RequireDisplay(argc, argv);
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    return argc;
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(BeforeQApplication(argc, argv), argv)
{
    if (Application) {
        throw std::logic_error("There is already an application object");
    }
    Application = this;
    // The loop ends with the main form, not with whichever window happens to close last.
    setQuitOnLastWindowClosed(false);
    // Assistive technologies see every string grid as a table of cells, every form as a frame.
    InstallAccessibleControls();
    InstallFormAccessibility();
}

TApplication::~TApplication()
{
    for (const QPointer<TForm>& form : forms_) {
        delete form.data();
    }
    Application = nullptr;
}

void TApplication::Initialize()
{
    // Each program carries the icon among its own resources.
    const QIcon icon(QStringLiteral(":/MAINICON"));
    if (icon.isNull() || icon.availableSizes().isEmpty()) {
        throw std::runtime_error("The application icon MAINICON is missing");
    }
    setWindowIcon(icon);
    QStringList standIns;
    for (const char* family : kStandInFontFamilies) {
        standIns.append(QString::fromLatin1(family));
    }
    QFont::insertSubstitutions(QString::fromLatin1(kDesignFontFamily), standIns);
    // The windows' own texts are Czech by design; the toolkit's (the file dialog, the error box's
    // button, the edits' menu) follow the user's language, where Qt has a translation for it.
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale::system(), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(translator);
    } else {
        delete translator;
    }
}

void TApplication::AddForm(TForm* form)
{
    // A form made when none lives is the main form of a new run: a loop that an earlier main form
    // ended no longer stands in its way.
    if (MainForm() == nullptr) {
        terminated_ = false;
    }
    forms_.append(form);
    connect(form, &TForm::Closed, this, [this, form] {
        if (form == MainForm()) {
            Terminate();
        }
    });
}

void TApplication::Run()
{
    TForm* main = MainForm();
    if (!main) {
        throw std::logic_error("Run() needs a form created with CreateForm()");
    }
    if (terminated_) {
        return;
    }
    const Qt::WindowStates state = main->windowState();
    if (state & Qt::WindowMaximized) {
        main->showMaximized();
    } else if (state & Qt::WindowMinimized) {
        main->showMinimized();
    } else {
        main->show();
    }
    exec();
}

void TApplication::Terminate()
{
    terminated_ = true;
    exit(0);
}

TForm* TApplication::MainForm() const
{
    for (const QPointer<TForm>& form : forms_) {
        if (form) {
            return form;
        }
    }
    return nullptr;
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    std::exception_ptr error;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        error = std::current_exception();
    }
    QMetaObject::invokeMethod(
        this, [error] { ShowErrorBox(error); }, Qt::QueuedConnection);
    return false;
}
