#include "ErrorBox.h"
#include "ExposedWatcher.h"
#include "ModalWatcher.h"
#include "TApplication.h"
#include "TApplicationInside.h"
#include "TButton.h"
#include "TForm.h"
#include "TStaticText.h"

#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QSet>
#include <QTest>

#include <stdexcept>

// Its creation handler fails half-way.
class TThrowingForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(TButton* Button1 MEMBER Button1)
    Q_PROPERTY(TStaticText* Label1 MEMBER Label1)

public:
    TButton* Button1 = nullptr;
    TStaticText* Label1 = nullptr;
    QObject* creationSender = nullptr;
    TForm* mainFormAtCreation = nullptr;

    Q_INVOKABLE void FormCreate(QObject* Sender)
    {
        creationSender = Sender;
        mainFormAtCreation = Application->MainForm();
        Label1->SetCaption(QStringLiteral("set before the failure"));
        throw std::runtime_error("Creation failed");
    }
};

// Has no design resource.
class TMissingForm : public TForm {
    Q_OBJECT
};

// Throws from an event, outside any handler's guard.
class ThrowingWidget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("Event failed"); }
};

namespace {

// The throwing form as CreateForm makes it, the error box of its creation handler closed.
TThrowingForm* CreateThrowingForm()
{
    TThrowingForm* form = nullptr;
    ModalWatcher<QMessageBox> watcher([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
    Application->CreateForm(form);
    // Null when no error box came up, which fails the caller's QVERIFY; the macro's plain return
    // would not compile in a function that returns a value.
    return watcher.Seen() ? form : nullptr;
}

} // namespace

class TestTApplication : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void titleIsProgramFileName();
    void iconIs32x32In16Colours();
    void designFontHasItsStandIn();
    void creationHandlerFailureStillCompletesForm();
    void missingDesignFailsLoudly();
    void eventExceptionOutsideGuardQueuesErrorBox();
    void runShowsMainFormUntilItCloses();
};

void TestTApplication::cleanup()
{
    // Every test starts without forms, so the first one it creates is the main form.
    while (TForm* form = Application->MainForm()) {
        // The loop relies on a deleted form no longer being reported by MainForm(); otherwise it
        // would delete the same one twice.
        delete form;
    }
}

void TestTApplication::titleIsProgramFileName()
{
    QCOMPARE(ErrorBoxTitle(), QStringLiteral("tst_tapplication"));
}

void TestTApplication::iconIs32x32In16Colours()
{
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    const QImage picture(QStringLiteral(":/MAINICON"));
    QCOMPARE(picture.size(), QSize(32, 32));
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            colours.insert(picture.pixel(x, y));
        }
    }
    // More than two colours rules out a blank or two-colour picture. QRgb includes alpha, so a
    // transparent pixel counts as a colour as well.
    QVERIFY2(colours.size() > 2 && colours.size() <= 16, qPrintable(QString::number(colours.size())));
}

void TestTApplication::designFontHasItsStandIn()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    const QString family = QFontInfo(font).family();
    QVERIFY2(family == "DejaVu Sans Condensed" || family == "DejaVu Sans", qPrintable(family));
    // At 13 pixels of text height FormScale is the identity, so a substitute font of another
    // height would resize every form at 96 dpi.
    QCOMPARE(QFontMetrics(font).height(), 13);
}

void TestTApplication::creationHandlerFailureStillCompletesForm()
{
    QString text;
    QString title;
    ModalWatcher<QMessageBox> watcher([&](QMessageBox* box) {
        text = box->text();
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    TThrowingForm* form = nullptr;
    Application->CreateForm(form);

    QVERIFY(watcher.Seen());
    QCOMPARE(text, QStringLiteral("Creation failed."));
    QCOMPARE(title, ErrorBoxTitle());
    QVERIFY(form);
    QCOMPARE(form->creationSender, form);
    // The application owned the form before its design was applied and its handler ran.
    QCOMPARE(form->mainFormAtCreation, form);
    QVERIFY(form->Button1);
    QCOMPARE(form->Label1->text(), QStringLiteral("set before the failure"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Padající formulář"));
    QCOMPARE(Application->MainForm(), form);
}

void TestTApplication::missingDesignFailsLoudly()
{
    TThrowingForm* mainForm = CreateThrowingForm();
    QVERIFY(mainForm);
    TMissingForm* missing = nullptr;
    // Unlike a failing creation handler, a missing design reaches the caller as an exception, yet
    // the pointer is already set by then.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, Application->CreateForm(missing));
    QVERIFY(missing);
    // Only the first form created is the main form.
    QCOMPARE(Application->MainForm(), mainForm);
}

void TestTApplication::eventExceptionOutsideGuardQueuesErrorBox()
{
    ThrowingWidget widget;
    widget.resize(50, 50);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    QString text;
    ModalWatcher<QMessageBox> watcher([&](QMessageBox* box) {
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(&widget, Qt::LeftButton);
    // Not opened inside the event's delivery, but right after it.
    QVERIFY(!watcher.Seen());
    // The click has been delivered by now; this wait runs the event loop, which lets the queued
    // box open and the watcher close it.
    QTRY_VERIFY(watcher.Seen());
    QCOMPARE(text, QStringLiteral("Event failed."));
}

void TestTApplication::runShowsMainFormUntilItCloses()
{
    TThrowingForm* mainForm = CreateThrowingForm();
    QVERIFY(mainForm);
    ExposedWatcher watcher(mainForm, [&] { mainForm->close(); });
    Application->Run();

    QVERIFY(watcher.Seen());
    QVERIFY(TApplicationInside::Terminated(*Application));
}

int main(int argc, char** argv)
{
    // Declared before the test object, so it is built first and destroyed last.
    TApplication app(argc, argv);
    app.Initialize();
    TestTApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tapplication.moc"
