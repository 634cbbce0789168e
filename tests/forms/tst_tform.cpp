#include "DesignLoader.h"
#include "ErrorBox.h"
#include "FileDialogDriver.h"
#include "ModalWatcher.h"
#include "OwnConfigFolder.h"
#include "PressKeys.h"
#include "Scaled.h"
#include "TApplication.h"
#include "TButton.h"
#include "TEdit.h"
#include "TForm.h"
#include "TOpenDialog.h"
#include "TStaticText.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

// A form of the kind the programs declare: controls as properties, handlers as invokables.
class TTestForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(TButton* Button1 MEMBER Button1)
    Q_PROPERTY(TButton* Button2 MEMBER Button2)
    Q_PROPERTY(TEdit* Edit1 MEMBER Edit1)
    Q_PROPERTY(TStaticText* Label1 MEMBER Label1)
    Q_PROPERTY(TOpenDialog* Dialog1 MEMBER Dialog1)

public:
    // The control members are null until ApplyDesign binds them by the names used in the design.
    // The names here, in the Q_PROPERTY lines and in the design must therefore agree.
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TEdit* Edit1 = nullptr;
    TStaticText* Label1 = nullptr;
    TOpenDialog* Dialog1 = nullptr;

    // Holds one entry per handler call, in call order. The throwing handlers append before they
    // throw, so a click that fails is still recorded.
    QList<QObject*> senders;

    Q_INVOKABLE void Clicked(QObject* Sender) { senders.append(Sender); }
    // The message has no full stop: an owner is expected to get it as it stands, while the error
    // box is expected to show "Broken handler." with one.
    Q_INVOKABLE void ThrowsStd(QObject* Sender)
    {
        senders.append(Sender);
        throw std::runtime_error("Broken handler");
    }
    // An int is not derived from std::exception, so it gets past a catch of that type and
    // exercises the form's "Unknown exception" path.
    Q_INVOKABLE void ThrowsOther(QObject* Sender)
    {
        senders.append(Sender);
        throw 42;
    }
};

// Whether anything the programs run had turned the desktop's file dialog off.
bool gNativeDialogsOffBeforeTheTest = false;

namespace {

// Tab order deliberately differs from the order of the list.
const char* const kTestDesign = R"({
  "Name": "TestForm", "Caption": "Zkušební formulář",
  "Left": 40, "Top": 30, "Width": 300, "Height": 140,
  "Font": { "Name": "MS Sans Serif", "Height": 11 },
  "Controls": [
    { "Class": "TEdit", "Name": "Edit1", "Left": 100, "Top": 8, "Width": 113, "Height": 21, "TabOrder": 2, "Text": "hello" },
    { "Class": "TButton", "Name": "Button1", "Left": 8, "Top": 64, "Width": 73, "Height": 33, "TabOrder": 0,
      "Caption": "Spustit", "OnClick": "Clicked" },
    { "Class": "TStaticText", "Name": "Label1", "Left": 8, "Top": 8, "Width": 50, "Height": 17, "TabOrder": 1,
      "Caption": "Rozbalený soubor", "FocusControl": "Edit1" },
    { "Class": "TButton", "Name": "Button2", "Left": 80, "Top": 64, "Width": 89, "Height": 33, "TabOrder": 3,
      "Font": { "Name": "MS Sans Serif", "Height": 16 }, "Caption": "procházet", "OnClick": "ThrowsStd" },
    { "Class": "TOpenDialog", "Name": "Dialog1", "Options": ["HideReadOnly"] }
  ]
})";

// Turns design text into the object that ApplyDesign takes. Text that is valid JSON but no object
// would come back as an empty object.
QJsonObject Design(const char* json = kTestDesign)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // A design that does not parse is a mistake in the test itself, so the whole run aborts
        // here instead of reporting a misleading failure in some form check.
        qFatal("test design does not parse: %s", qPrintable(error.errorString()));
    }
    return document.object();
}

// The test design with Button2's click going to handler instead.
QJsonObject DesignWithButton2Calling(const QString& handler)
{
    QString json = QString::fromUtf8(kTestDesign);
    // With "ThrowsOther" the pair "OnClick": "ThrowsStd" becomes "OnClick": "ThrowsOther". Only
    // Button2 uses ThrowsStd, so Button1 keeps its own handler.
    json.replace(R"("OnClick": "ThrowsStd")", QStringLiteral(R"("OnClick": "%1")").arg(handler));
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // for the whole of the parse.
    return Design(json.toUtf8().constData());
}

// Returns the message of a std::runtime_error thrown by action, or an empty string when nothing
// was thrown. A caller that looks for some expected text thus fails in both bad cases: no error,
// or the wrong one. Exceptions of other types are not caught and pass through to the caller.
QString ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::runtime_error& error) {
        return QString::fromStdString(error.what());
    }
    return QString();
}

} // namespace

class TestTForm : public QObject {
    Q_OBJECT

private slots:
    void buildsAndBindsControls();
    void labelNamesItsControlForAssistiveTechnologies();
    void jsonArrayReachesStringListProperty();
    void designFaultsFailLoudly_data();
    void designFaultsFailLoudly();
    void readDesignRejectsMissingAndBroken();
    void scalingFollowsResolution_data();
    void scalingFollowsResolution();
    void clickCallsHandlerWithSender();
    void handlerExceptionShowsErrorBox_data();
    void handlerExceptionShowsErrorBox();
    void errorBoxOpensOverActiveWindow_data();
    void errorBoxOpensOverActiveWindow();
    void closingIsReported();
    void tabOrderFollowsDesign();
    void editSelectsAllUnlessClicked_data();
    void editSelectsAllUnlessClicked();
    void editTakesDroppedFileName_data();
    void editTakesDroppedFileName();
    void editPastesFirstLineOnly_data();
    void editPastesFirstLineOnly();
    void editTellsAssistiveToolsWhereItsCharactersStand_data();
    void editTellsAssistiveToolsWhereItsCharactersStand();
    void buttonIsNeverDefaultAndAnswersEnter();
    void smallWindowScrollsItsClientArea();
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
    void openDialogRemembersConfirmedName();
    void openDialogCancelChangesNothing();
    void modalWatcherFailsOnItsTimeout();
};

void TestTForm::buildsAndBindsControls()
{
    TTestForm form;
    // 96 dpi is the resolution at which the design's numbers come out unscaled, so the checks
    // below can use them directly.
    form.ApplyDesign(Design(), 96);

    QCOMPARE(form.objectName(), QStringLiteral("TestForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Zkušební formulář"));
    QCOMPARE(form.pos(), QPoint(40, 30));
    QCOMPARE(form.size(), QSize(300, 140));
    // Must stay ahead of the checks that follow: a failed QVERIFY leaves the test, which keeps an
    // unbound member from being dereferenced.
    QVERIFY(form.Button1 && form.Button2 && form.Edit1 && form.Label1 && form.Dialog1);
    QCOMPARE(form.findChild<TButton*>("Button1"), form.Button1);
    QCOMPARE(form.findChild<TOpenDialog*>("Dialog1"), form.Dialog1);
    // Controls are children of the client area, not of the form itself, so their positions count
    // from its corner and are unaffected by scrolling.
    QCOMPARE(form.Button1->parentWidget(), form.ClientArea());
    QCOMPARE(form.Button1->text(), QStringLiteral("Spustit"));
    QCOMPARE(form.Button2->text(), QStringLiteral("procházet"));
    QCOMPARE(form.Edit1->text(), QStringLiteral("hello"));
    QCOMPARE(form.Label1->text(), QStringLiteral("Rozbalený soubor"));
    QCOMPARE(form.Button1->geometry(), QRect(8, 64, 73, 33));
    // A label sizes itself to its text; an edit's height comes from its font.
    const QFontMetrics metrics(form.font());
    // The design's 50 x 17 for the label is not used; the size is that of the text plus 2 pixels
    // on each side, hence the 4.
    QCOMPARE(form.Label1->geometry(),
             QRect(8, 8, metrics.horizontalAdvance("Rozbalený soubor") + 4, metrics.height() + 4));
    // Place and width come from the design, but the height is the font's plus 8. With a font 13
    // pixels high that gives the 21 written in the design.
    QCOMPARE(form.Edit1->geometry(), QRect(100, 8, 113, metrics.height() + 8));
    // The label has a TabOrder in the design, yet it must not take the focus.
    QCOMPARE(form.Label1->focusPolicy(), Qt::NoFocus);
    // Button1 has no "Font" of its own and so takes the form's; Button2 brings one of height 16
    // and keeps it.
    QCOMPARE(form.Button1->font(), form.font());
    QCOMPARE(form.Button2->font().pixelSize(), 16);
}

void TestTForm::labelNamesItsControlForAssistiveTechnologies()
{
    TTestForm form;
    form.ApplyDesign(Design(), 96);
    // "FocusControl" holds a control's name, which has to be resolved to the widget and set as the
    // label's buddy.
    QCOMPARE(form.Label1->buddy(), form.Edit1);
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form.Edit1);
    // The edit sets no accessible name in the design, so the name read out is the text of the
    // label whose buddy it is.
    QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("Rozbalený soubor"));
    const auto labels = edit->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    // A relation is a pair of the related interface and the kind of relation, so the inner first
    // is the interface standing for the label.
    QCOMPARE(labels.first().first->object(), form.Label1);
}

void TestTForm::jsonArrayReachesStringListProperty()
{
    TTestForm form;
    form.ApplyDesign(Design(), 96);
    // Read once through the generic property, which is the way a design sets it, and once through
    // the accessor, so that both are known to show the same list.
    QCOMPARE(form.Dialog1->property("Options").toStringList(), QStringList{"HideReadOnly"});
    QCOMPARE(form.Dialog1->Options(), QStringList{"HideReadOnly"});
}

// Each row is one text edit of the test design: the fragment to replace, what replaces it, and a
// part of the message the resulting fault must give. Replacements have to leave valid JSON, or
// Design would abort before the form sees the fault.
void TestTForm::designFaultsFailLoudly_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("named");
    QTest::newRow("unknown control property") << R"("Text": "hello")"
                                              << R"("Text": "hello", "Colour": 3)"
                                              << "no property \"Colour\"";
    QTest::newRow("property value of the wrong kind") << R"("Options": ["HideReadOnly"])"
                                                      << R"("Options": ["Bogus"])"
                                                      << "Bogus";
    // The dialog has no read-only check box; a design must not ask for one.
    QTest::newRow("open dialog showing a read-only box") << R"("Options": ["HideReadOnly"])"
                                                         << R"("Options": [])"
                                                         << "no read-only check box";
    QTest::newRow("unknown member") << R"("Name": "Button2")"
                                    << R"("Name": "Button9")"
                                    << "no member \"Button9\"";
    // Both the class and the member exist here; the fault is that Button2 is declared as a
    // TButton* and cannot point to a TEdit.
    QTest::newRow("member of another class") << R"("Class": "TButton", "Name": "Button2")"
                                             << R"("Class": "TEdit", "Name": "Button2")"
                                             << "Button2 cannot hold a TEdit";
    QTest::newRow("unknown class") << R"("Class": "TEdit")"
                                   << R"("Class": "TMemo")"
                                   << "unknown control class \"TMemo\"";
    // The message includes the signature, since a handler is looked up by its name together with
    // its single QObject* argument.
    QTest::newRow("unknown handler") << R"("OnClick": "Clicked")"
                                     << R"("OnClick": "Vanished")"
                                     << "no handler Vanished(QObject*)";
    QTest::newRow("unknown event") << R"("OnClick": "Clicked")"
                                   << R"("OnHover": "Clicked")"
                                   << "no event \"OnHover\"";
    QTest::newRow("unknown form property") << R"("Caption": "Zkušební formulář")"
                                           << R"("Caption": "x", "Colour": 1)"
                                           << "no property \"Colour\"";
    QTest::newRow("unknown creation handler") << R"("Caption": "Zkušební formulář")"
                                              << R"("Caption": "x", "OnCreate": "Nowhere")"
                                              << "no handler Nowhere(QObject*)";
    // This fragment fits Button1 alone: Label1 also starts at left 8, but its top is 8. The number
    // turns into the string "8", which must not be converted silently.
    QTest::newRow("place that is no number") << R"("Left": 8, "Top": 64)"
                                             << R"("Left": "8", "Top": 64)"
                                             << "\"Left\"";
    // 8.5 is a proper JSON number, so a check of the type alone would let it through; it must be
    // refused rather than rounded.
    QTest::newRow("place that is no whole number") << R"("Left": 8, "Top": 64)"
                                                   << R"("Left": 8.5, "Top": 64)"
                                                   << "\"Left\"";
    // 1e12 is a whole number, but far beyond the 2147483647 that a 32-bit int can hold, so the
    // range has to be checked before converting.
    QTest::newRow("place beyond any screen") << R"("Left": 8, "Top": 64)"
                                             << R"("Left": 1e12, "Top": 64)"
                                             << "\"Left\"";
    // A dialog is not a widget laid out on the form, so a position in its design is an error and
    // not something to ignore.
    QTest::newRow("place for a control without one") << R"("Name": "Dialog1",)"
                                                     << R"("Name": "Dialog1", "Left": 3,)"
                                                     << "has no place";
    // The height of 11 singles out the form's font from Button2's. The fragment takes its trailing
    // comma along so that the rest still parses.
    QTest::newRow("form without font") << R"("Font": { "Name": "MS Sans Serif", "Height": 11 },)"
                                       << ""
                                       << "\"Font\"";
    QTest::newRow("label of a control not in the design") << R"("FocusControl": "Edit1")"
                                                          << R"("FocusControl": "Edit9")"
                                                          << "\"FocusControl\" names no control \"Edit9\"";
    // Unlike the row before, the name is found, but it belongs to an object that can be no label's
    // buddy.
    QTest::newRow("label of a control that is no widget") << R"("FocusControl": "Edit1")"
                                                          << R"("FocusControl": "Dialog1")"
                                                          << "\"FocusControl\" cannot hold Dialog1 (TOpenDialog)";
    QTest::newRow("label of a control given as no name") << R"("FocusControl": "Edit1")"
                                                         << R"("FocusControl": 1)"
                                                         << "\"FocusControl\"";
}

void TestTForm::designFaultsFailLoudly()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, named);
    QString json = QString::fromUtf8(kTestDesign);
    // Guards the rows against later changes to the design: a fragment that no longer occurs would
    // leave the design without its fault.
    QVERIFY2(json.contains(from), qPrintable(from));
    // Replaces the first occurrence only, so one row brings in one fault.
    json.replace(json.indexOf(from), from.size(), to);
    const QJsonObject design = Design(json.toUtf8().constData());

    TTestForm form;
    const QString message = ErrorOf([&] { form.ApplyDesign(design, 96); });
    // If ApplyDesign accepts the design, the message is empty and this fails, since each row
    // expects some text.
    QVERIFY2(message.contains(named), qPrintable(message));
}

void TestTForm::readDesignRejectsMissingAndBroken()
{
    QVERIFY(ErrorOf([] { DesignLoader::Read(":/NO_SUCH_FORM"); }).contains(":/NO_SUCH_FORM"));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString broken = folder.filePath("broken.json");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({ "Name": "Form1", "Controls": [ )");
    file.close();
    QVERIFY(ErrorOf([&] { DesignLoader::Read(broken); }).contains("not valid JSON"));

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[1, 2]");
    file.close();
    QVERIFY(ErrorOf([&] { DesignLoader::Read(broken); }).contains("JSON object"));
}

void TestTForm::scalingFollowsResolution_data()
{
    // Supplies the rows with the dpi column that the test fetches as a double.
    AddDpiRows();
}

void TestTForm::scalingFollowsResolution()
{
    QFETCH(double, dpi);
    TTestForm form;
    form.ApplyDesign(Design(), dpi);

    // The form's font follows the resolution directly and is rounded to whole pixels: at 144 dpi,
    // 11 * 144 / 96 = 16.5 gives 17.
    QCOMPARE(form.font().pixelSize(), static_cast<int>(std::lround(11 * dpi / 96)));
    // Places and sizes follow the height of the text in the resulting font, not the dpi ratio, so
    // the expected values below are derived from this height.
    const int textHeight = DesignTextHeightAt(dpi);
    QCOMPARE(form.Scale().TextHeight(), textHeight);
    // The stand-in font keeps the design's text height at 96 dpi; other resolutions really scale.
    if (dpi == 96) {
        QCOMPARE(textHeight, 13);
    } else {
        QVERIFY(textHeight > 13);
    }

    QCOMPARE(form.Button1->geometry(),
             QRect(Scaled(8, textHeight), Scaled(64, textHeight), Scaled(73, textHeight), Scaled(33, textHeight)));
    QCOMPARE(form.Button2->geometry().topLeft(), QPoint(Scaled(80, textHeight), Scaled(64, textHeight)));
    // A control's own font height scales like its measures, by text height, whereas the form's
    // font above is computed from the dpi.
    QCOMPARE(form.Button2->font().pixelSize(), Scaled(16, textHeight));
    QCOMPARE(form.Edit1->pos(), QPoint(Scaled(100, textHeight), Scaled(8, textHeight)));
    QCOMPARE(form.Edit1->width(), Scaled(113, textHeight));
    // The text part comes from the font actually used and only the fixed 8 pixels are scaled.
    QCOMPARE(form.Edit1->height(), form.Edit1->fontMetrics().height() + Scaled(8, textHeight));
    // The margin of 2 is scaled and rounded first and then doubled; scaling 4 in one go could
    // differ by a pixel.
    QCOMPARE(form.Label1->size(), QSize(form.Label1->fontMetrics().horizontalAdvance("Rozbalený soubor"),
                                        form.Label1->fontMetrics().height()) +
                                      2 * QSize(Scaled(2, textHeight), Scaled(2, textHeight)));
    // The outer size grows by the same factor as the controls; the place on the screen stays.
    QCOMPARE(form.DesignedOuterSize(), QSize(300, 140));
    QCOMPARE(form.OuterSize(), QSize(Scaled(300, textHeight), Scaled(140, textHeight)));
    QCOMPARE(form.size(), form.OuterSize());
    QCOMPARE(form.pos(), QPoint(40, 30));
}

void TestTForm::clickCallsHandlerWithSender()
{
    TTestForm form;
    form.ApplyDesign(Design(), 96);
    form.show();
    // A click sent before the window is shown may not reach the button, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The spy counts the button's signal while senders shows that the handler ran, so a failure
    // tells which of the two steps broke.
    QSignalSpy clicks(form.Button1, &TButton::OnClick);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(form.senders, QList<QObject*>{form.Button1});
}

// The same two handlers as in handlerExceptionGoesToOwner_data, but here the texts end in a full
// stop, which belongs to the box and not to the reported message.
void TestTForm::handlerExceptionShowsErrorBox_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("text");
    QTest::newRow("std::exception") << "ThrowsStd"
                                    << "Broken handler.";
    QTest::newRow("anything else") << "ThrowsOther"
                                   << "Unknown exception.";
}

void TestTForm::handlerExceptionShowsErrorBox()
{
    QFETCH(QString, handler);
    QFETCH(QString, text);
    TTestForm form;
    form.ApplyDesign(DesignWithButton2Calling(handler), 96);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QString shownText;
    QString shownTitle;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttonCount = 0;
    bool formEnabledWhileShown = true;
    ModalWatcher<QMessageBox> watcher([&](QMessageBox* box) {
        shownText = box->text();
        shownTitle = box->windowTitle();
        icon = box->icon();
        buttonCount = box->buttons().size();
        formEnabledWhileShown = form.isEnabled();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(form.Button2, Qt::LeftButton);

    QVERIFY(watcher.Seen());
    QCOMPARE(shownText, text);
    QCOMPARE(shownTitle, ErrorBoxTitle());
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttonCount, 1);
    QVERIFY(!formEnabledWhileShown);
    // The window goes on working and is active again.
    QVERIFY(form.isEnabled());
    QTRY_COMPARE(QApplication::activeWindow(), &form);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(form.senders, (QList<QObject*>{form.Button2, form.Button1}));
}

void TestTForm::errorBoxOpensOverActiveWindow_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<bool>("centred");
    // The screen's centre is far from the window's: a box centred on the screen fails both.
    QTest::newRow("window near the screen's corner") << QPoint(40, 30) << true;
    // At (-250, -120) the 300 x 140 form has its middle near (-100, -50), off the screen. A box
    // centred there would be cut off, so it is expected in the screen's top left corner.
    QTest::newRow("window reaching past the screen's top left: box kept whole on the screen")
        << QPoint(-250, -120) << false;
}

void TestTForm::errorBoxOpensOverActiveWindow()
{
    QFETCH(QPoint, place);
    QFETCH(bool, centred);
    TTestForm form;
    form.ApplyDesign(Design(), 96);
    // Comes after ApplyDesign, which places the form at the design's 40, 30 and would undo an
    // earlier move.
    form.move(place);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QRect box;
    QRect screen;
    ModalWatcher<QMessageBox> watcher([&](QMessageBox* shown) {
        // Measured while the box is open and has its final place; the click after it closes the
        // box.
        box = shown->frameGeometry();
        screen = shown->screen()->availableGeometry();
        QTest::mouseClick(shown->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(form.Button2, Qt::LeftButton);

    QVERIFY(watcher.Seen());
    // Holds for both rows; the position is printed because a plain failure would not tell where
    // the box went.
    QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("box at %1,%2").arg(box.x()).arg(box.y())));
    if (centred) {
        QCOMPARE(box.center(), form.frameGeometry().center());
    } else {
        QCOMPARE(box.topLeft(), screen.topLeft());
    }
}

void TestTForm::closingIsReported()
{
    TTestForm form;
    const QSignalSpy closed(&form, &TForm::Closed);
    form.ApplyDesign(Design(), 96);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(closed.count(), 0);
    QVERIFY(form.close());
    QCOMPARE(closed.count(), 1);
    // Closing hides the form; whoever is told decides what else happens.
    QVERIFY(!form.isVisible());
}

void TestTForm::tabOrderFollowsDesign()
{
    TTestForm form;
    form.ApplyDesign(Design(), 96);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // The first stop gets the focus; the label is skipped; the chain wraps around.
    QTRY_COMPARE(QApplication::focusWidget(), form.Button1);
    // The design's TabOrder is Button1 0, Label1 1, Edit1 2, Button2 3, while its list starts with
    // Edit1. Starting on Button1, Tab must reach Edit1 past the label, then Button2, then Button1
    // again.
    const QList<QWidget*> expected{form.Edit1, form.Button2, form.Button1, form.Edit1};
    for (QWidget* next : expected) {
        // The key goes to whichever widget has the focus at that moment, so it is looked up again
        // in each round.
        PressKeys(QApplication::focusWidget(), {Qt::Key_Tab});
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // The loop ends on Edit1; going back must skip the label as well.
    PressKeys(QApplication::focusWidget(), {Qt::Key_Backtab});
    QCOMPARE(QApplication::focusWidget(), form.Button1);
}

void TestTForm::editSelectsAllUnlessClicked_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("selectsAll");
    QTest::newRow("Tab") << "tab" << true;
    QTest::newRow("Shift+Tab") << "backtab" << true;
    QTest::newRow("focus set by the program") << "program" << true;
    QTest::newRow("window activated again") << "activation" << true;
    QTest::newRow("mouse click") << "click" << false;
}

void TestTForm::editSelectsAllUnlessClicked()
{
    QFETCH(QString, entry);
    QFETCH(bool, selectsAll);
    TTestForm form;
    form.ApplyDesign(Design(), 96);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(QApplication::focusWidget(), form.Button1);

    if (entry == "tab") {
        PressKeys(form.Button1, {Qt::Key_Tab});
    } else if (entry == "backtab") {
        // Edit1 comes just before Button2 in the tab order, so stepping back from there lands on
        // it.
        form.Button2->setFocus();
        PressKeys(form.Button2, {Qt::Key_Backtab});
    } else if (entry == "program") {
        form.Edit1->setFocus(Qt::OtherFocusReason);
    } else if (entry == "activation") {
        // Gives the edit the focus as a mouse would and clears any selection, so that a selection
        // seen later can only come from the window being activated again.
        form.Edit1->setFocus(Qt::MouseFocusReason);
        form.Edit1->deselect();
        // Lives only in this branch and is destroyed after the form is active again.
        QWidget other;
        other.resize(40, 40);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!form.Edit1->hasSelectedText());
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    } else {
        // Clicks 4 pixels in from the right edge at half height, inside the edit, so the focus
        // arrives with a real mouse press.
        QTest::mouseClick(form.Edit1, Qt::LeftButton, {}, QPoint(form.Edit1->width() - 4, form.Edit1->height() / 2));
    }
    QCOMPARE(QApplication::focusWidget(), form.Edit1);
    QCOMPARE(form.Edit1->selectedText(), selectsAll ? QStringLiteral("hello") : QString());
}

void TestTForm::editTakesDroppedFileName_data()
{
    QTest::addColumn<QStringList>("urls"); // "%1" stands for the test's folder
    QTest::addColumn<QString>("plainText");
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::addColumn<bool>("taken");
    const Qt::DropActions fileManager = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QTest::newRow("a local file") << QStringList{"file://%1/plain.bin"} << QString() << fileManager << true;
    QTest::newRow("a local file offered as a link only")
        << QStringList{"file://%1/plain.bin"} << QString() << Qt::DropActions(Qt::LinkAction) << true;
    // Refused because a move asks the source to remove the original, while the edit only takes the
    // file's name.
    QTest::newRow("a local file offered to be moved only")
        << QStringList{"file://%1/plain.bin"} << QString() << Qt::DropActions(Qt::MoveAction) << false;
    // The edit holds one name, so two files are refused as a whole and the first is not picked.
    QTest::newRow("two local files") << QStringList{"file://%1/plain.bin", "file://%1/other.bin"} << QString()
                                     << fileManager << false;
    // Under UTF-8 its name would come back as that of the look-alike "bad\uFFFD.out" beside it.
    QTest::newRow("a name that is no text in the host's encoding")
        << QStringList{"file://%1/bad%FF.out"} << QString() << fileManager << false;
    QTest::newRow("a folder") << QStringList{"file://%1"} << QString() << fileManager << false;
    QTest::newRow("a remote file") << QStringList{"https://example.org/plain.bin"} << QString() << fileManager << false;
    QTest::newRow("plain text") << QStringList() << "dragged words" << fileManager << false;
}

void TestTForm::editTakesDroppedFileName()
{
    QFETCH(QStringList, urls);
    QFETCH(QString, plainText);
    QFETCH(Qt::DropActions, offered);
    QFETCH(bool, taken);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString& name :
         {QStringLiteral("plain.bin"), QStringLiteral("other.bin"), QStringLiteral("bad\uFFFD.out")}) {
        // The files really exist, including the look-alike, so a refusal cannot be put down to a
        // missing file.
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TTestForm form;
    form.ApplyDesign(Design(), 96);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Text that a refused drop must leave alone and that an undo must bring back.
    form.Edit1->setText("typed.txt");

    QMimeData data;
    QList<QUrl> dragged;
    for (const QString& url : urls) {
        dragged.append(QUrl(url.arg(folder.path())));
    }
    if (!dragged.isEmpty()) {
        data.setUrls(dragged);
    }
    if (!plainText.isEmpty()) {
        data.setText(plainText);
    }
    const QPoint middle = form.Edit1->rect().center();
    // The events are built by hand and delivered directly, without a real drag. They only point to
    // data, which must outlive both of them.
    QDragEnterEvent enter(middle, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.Edit1, &enter);
    // Entering and dropping must give the same answer, so the cursor does not promise what the
    // drop then refuses.
    QCOMPARE(enter.isAccepted(), taken);
    QDropEvent drop(middle, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.Edit1, &drop);
    QCOMPARE(drop.isAccepted(), taken);

    if (taken) {
        QCOMPARE(form.Edit1->text(), folder.filePath("plain.bin"));
        // Even when the source offers a move among other actions, the drop must settle on another
        // one, or the source might remove the file.
        QVERIFY(drop.dropAction() != Qt::MoveAction);
        // As after typing, the user can take it back.
        form.Edit1->undo();
        // setText clears an edit's undo history, so one undo gets back here only if the drop was
        // entered as a single undoable edit.
        QCOMPARE(form.Edit1->text(), QStringLiteral("typed.txt"));
    } else {
        QCOMPARE(form.Edit1->text(), QStringLiteral("typed.txt"));
    }
}

void TestTForm::editPastesFirstLineOnly_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("pasted");
    struct Case {
        const char* name;
        const char* clipboard;
        const char* pasted;
    };
    // The CRLF case shows that the cut has to come at the first break character of either kind:
    // cutting at the line feed alone would leave a carriage return behind.
    const Case cases[] = {
        {"LF at the end", "r.out\n", "r.out"},
        {"CRLF at the end", "r.out\r\n", "r.out"},
        {"a break in the middle", "r.out\nsecond line", "r.out"},
        {"CR alone", "r.out\rsecond line", "r.out"},
        {"a break first", "\nsecond line", ""},
        {"no break", "r.out", "r.out"},
    };
    // Three ways of pasting times six texts give 18 rows, since a way that skipped the edit's own
    // paste handling would let the extra lines in.
    for (const char* how : {"Ctrl+V", "Shift+Insert", "context menu"}) {
        for (const Case& paste : cases) {
            QTest::addRow("%s, %s", how, paste.name) << how << paste.clipboard << paste.pasted;
        }
    }
}

void TestTForm::editPastesFirstLineOnly()
{
    QFETCH(QString, how);
    QFETCH(QString, clipboard);
    QFETCH(QString, pasted);
    TTestForm form;
    form.ApplyDesign(Design(), 96);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Edit1->setFocus(Qt::MouseFocusReason);
    // setText leaves nothing selected, so the paste inserts between "a" and "b" and replaces
    // nothing: "r.out" gives "ar.outb", an empty first line gives "ab".
    form.Edit1->setText("ab");
    form.Edit1->setCursorPosition(1);
    QApplication::clipboard()->setText(clipboard);

    if (how == "Ctrl+V") {
        PressKeys(form.Edit1, {Qt::ControlModifier | Qt::Key_V});
    } else if (how == "Shift+Insert") {
        PressKeys(form.Edit1, {Qt::ShiftModifier | Qt::Key_Insert});
    } else {
        const QPoint middle = form.Edit1->rect().center();
        QContextMenuEvent request(QContextMenuEvent::Mouse, middle, form.Edit1->mapToGlobal(middle));
        QApplication::sendEvent(form.Edit1, &request);
        // The menu is found as the active popup, since the edit creates it itself and offers no
        // pointer to it.
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QList<QAction*> actions = menu->actions();
        // The text is compared through QLineEdit's own translation, so it fits any language, and
        // only at its start, because a shortcut may follow.
        const auto paste = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
            return action->text().startsWith(QLineEdit::tr("&Paste"));
        });
        QVERIFY(paste != actions.end());
        (*paste)->trigger();
        // Triggering an action from code does not close the menu as a click would, and an open
        // popup would go on catching input.
        menu->close();
    }
    // What follows the cursor stays; the line break and all after it do not come in.
    QCOMPARE(form.Edit1->text(), "a" + pasted + "b");
}

void TestTForm::editTellsAssistiveToolsWhereItsCharactersStand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cursorAtEnd");
    QTest::newRow("short text") << "soubor.bin" << false;
    // Longer than the edit: scrolled to show its end, or its start.
    const QString longName = QStringLiteral("/tmp/a/very/long/folder/name/that/does/not/fit/the/edit/soubor.bin");
    QTest::newRow("long text, cursor at its end") << longName << true;
    QTest::newRow("long text, cursor at its start") << longName << false;
}

// Each character a screen reader or magnifier asks about stands where the edit paints it: the
// place of a shown character leads back to it, and the characters stand left to right.
void TestTForm::editTellsAssistiveToolsWhereItsCharactersStand()
{
    QFETCH(QString, text);
    QFETCH(bool, cursorAtEnd);
    TTestForm form;
    form.ApplyDesign(Design(), 96);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Edit1->setText(text);
    form.Edit1->setCursorPosition(cursorAtEnd ? static_cast<int>(text.size()) : 0);
    QAccessibleTextInterface* accessible = QAccessible::queryAccessibleInterface(form.Edit1)->textInterface();
    QVERIFY(accessible);
    QCOMPARE(accessible->characterCount(), text.size());
    const QRect shown(form.Edit1->mapToGlobal(form.Edit1->rect().topLeft()), form.Edit1->size());
    int previousLeft = std::numeric_limits<int>::min();
    int inView = 0;
    for (int offset = 0; offset < text.size(); ++offset) {
        const QRect place = accessible->characterRect(offset);
        QVERIFY2(place.left() > previousLeft, qPrintable(QString::number(offset)));
        previousLeft = place.left();
        if (shown.contains(place)) {
            ++inView;
            QCOMPARE(accessible->offsetAtPoint(place.center() - QPoint(place.width() / 4, 0)), offset);
        }
    }
    QVERIFY(inView > 5);
    QVERIFY(!accessible->characterRect(static_cast<int>(text.size())).isValid());
}

void TestTForm::buttonIsNeverDefaultAndAnswersEnter()
{
    TTestForm form;
    form.ApplyDesign(Design(), 96);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    for (TButton* button : {form.Button1, form.Button2}) {
        // A default or auto-default button would be pressed by Enter from elsewhere in a dialog;
        // here Enter must work only on the button with the focus.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    QTRY_COMPARE(QApplication::focusWidget(), form.Button1);
    QSignalSpy clicks(form.Button1, &TButton::OnClick);
    PressKeys(form.Button1, {Qt::Key_Return});
    QCOMPARE(clicks.count(), 1);
    // Enter in an edit presses no button, and Escape is no cancel button.
    form.Edit1->setFocus();
    // Neither key may reach a button or close the form, which is why its visibility is checked
    // next.
    PressKeys(form.Edit1, {Qt::Key_Return, Qt::Key_Escape});
    QCOMPARE(clicks.count(), 1);
    QVERIFY(form.isVisible());
    QCOMPARE(form.senders, QList<QObject*>{form.Button1});
}

void TestTForm::smallWindowScrollsItsClientArea()
{
    TTestForm form;
    form.ApplyDesign(Design(), 96);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QScrollBar* horizontal = form.ScrollArea()->horizontalScrollBar();
    QScrollBar* vertical = form.ScrollArea()->verticalScrollBar();
    // At the designed size everything fits: the controls reach to 213 across and 97 down in a form
    // of 300 x 140.
    QVERIFY(!horizontal->isVisible());
    QVERIFY(!vertical->isVisible());

    // Too small both ways. The widest reach is Edit1's 100 + 113 = 213, and as QRect::right() is
    // 212 for it, the check below adds 1.
    form.resize(120, 60);
    QTRY_VERIFY(horizontal->isVisible());
    QTRY_VERIFY(vertical->isVisible());
    // Scrolling reaches the right edge of the widest control.
    QCOMPARE(horizontal->maximum() + form.ScrollArea()->viewport()->width(), form.Edit1->geometry().right() + 1);
    // Shrinking the window must not move or squeeze a control; only the view onto the client area
    // changes.
    QCOMPARE(form.Button1->geometry(), QRect(8, 64, 73, 33));

    form.resize(600, 400);
    QTRY_VERIFY(!horizontal->isVisible());
    QVERIFY(!vertical->isVisible());
    QCOMPARE(form.Button1->geometry(), QRect(8, 64, 73, 33));
}

void TestTForm::windowFitsTheScreen_data()
{
    // On the offscreen platform's 800 x 800 screen; Button1 is designed at the top 64.
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<int>("buttonTop");
    QTest::addColumn<QRect>("shown");
    QTest::newRow("fits: at its designed place") << QRect(40, 30, 300, 140) << 64 << QRect(40, 30, 300, 140);
    // 600 + 300 passes the screen's 800 by 100 and 700 + 140 by 40, so the window moves to 500,
    // 660 and keeps its size.
    QTest::newRow("past the bottom right: up and left just enough")
        << QRect(600, 700, 300, 140) << 64 << QRect(500, 660, 300, 140);
    // No position can fit a height of 1000, so the top goes to 0 and the height to 800. Button1
    // then ends at 900 + 33 = 933, below the window, and needs the scroll bar.
    QTest::newRow("taller than the screen: cut to it, the form scrolls to its lowest control")
        << QRect(40, 30, 300, 1000) << 900 << QRect(40, 0, 300, 800);
}

void TestTForm::windowFitsTheScreen()
{
    QFETCH(QRect, designed);
    QFETCH(int, buttonTop);
    QFETCH(QRect, shown);
    // The rows' numbers are worked out for this screen; on another one the test stops here with a
    // clear reason.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    QJsonObject design = Design();
    design["Left"] = designed.x();
    design["Top"] = designed.y();
    design["Width"] = designed.width();
    design["Height"] = designed.height();
    // Qt's JSON arrays and objects are values, so the changed button has to be put back into the
    // array and the array into the design. Entry 1 is Button1.
    QJsonArray controls = design["Controls"].toArray();
    QJsonObject button = controls[1].toObject();
    button["Top"] = buttonTop;
    controls[1] = button;
    design["Controls"] = controls;

    TTestForm form;
    form.ApplyDesign(design, 96);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_COMPARE(form.frameGeometry(), shown);
    QScrollBar* vertical = form.ScrollArea()->verticalScrollBar();
    // 33 is Button1's height: 64 + 33 = 97 fits both 140 and 800, while 933 does not fit 800.
    QCOMPARE(vertical->isVisible(), buttonTop + 33 > shown.height());
    // Scroll range plus visible height is the full height that can be reached. It equals the
    // viewport when everything fits, and otherwise ends exactly at the button's lower edge.
    QCOMPARE(vertical->maximum() + form.ScrollArea()->viewport()->height(),
             std::max(form.Button1->geometry().bottom() + 1, form.ScrollArea()->viewport()->height()));
}

void TestTForm::openDialogRemembersConfirmedName()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A name that does not exist yet must be accepted, which goes with the AnyFile mode checked
    // below.
    const QString chosen = QDir(folder.path()).filePath("not-yet-there.bin");
    TTestForm form;
    form.ApplyDesign(Design(), 96);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.Dialog1->FileName().isEmpty());

    QStringList offered;
    // Both this and the mode start with values the checks reject, so they pass only if the watcher
    // filled them in.
    bool nativeTurnedOff = true;
    QFileDialog::FileMode mode = QFileDialog::Directory;
    ModalWatcher<QFileDialog> first([&](QFileDialog* dialog) {
        offered = dialog->selectedFiles();
        nativeTurnedOff = dialog->testOption(QFileDialog::DontUseNativeDialog);
        mode = dialog->fileMode();
        ConfirmFileDialog(dialog, chosen);
    });
    // Execute blocks until the dialog closes, so the watcher above does the confirming; true means
    // that a name was confirmed.
    QVERIFY(form.Dialog1->Execute());
    QVERIFY(first.Seen());
    // The desktop's own dialog wherever it offers one; this test process alone asks for Qt's.
    QVERIFY(!nativeTurnedOff);
    QVERIFY(!gNativeDialogsOffBeforeTheTest);
    QCOMPARE(mode, QFileDialog::AnyFile);
    // With nothing remembered the dialog may preselect a folder but no file.
    QVERIFY(offered.isEmpty() || QFileInfo(offered.first()).isDir());
    QCOMPARE(form.Dialog1->FileName(), chosen);

    ModalWatcher<QFileDialog> second([&](QFileDialog* dialog) {
        offered = dialog->selectedFiles();
        // No name is given this time: confirming at once must return the name that the dialog
        // offered by itself.
        ConfirmFileDialog(dialog);
    });
    QVERIFY(form.Dialog1->Execute());
    QVERIFY(second.Seen());
    QCOMPARE(offered, QStringList{chosen});
    QCOMPARE(form.Dialog1->FileName(), chosen);
}

void TestTForm::openDialogCancelChangesNothing()
{
    TTestForm form;
    form.ApplyDesign(Design(), 96);
    // Sets a remembered name without opening the dialog, so that there is something a cancel could
    // wrongly change.
    form.Dialog1->SetFileName(QDir::temp().filePath("remembered.bin"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    ModalWatcher<QFileDialog> watcher([&](QFileDialog* dialog) {
        // Types another name before cancelling, to show that it is dropped. The edit is found by
        // the object name it has in Qt's own dialog, which is why main turns native dialogs off.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("something-else.bin");
        PressKeys(dialog, {Qt::Key_Escape});
    });
    QVERIFY(!form.Dialog1->Execute());
    QVERIFY(watcher.Seen());
    QCOMPARE(form.Dialog1->FileName(), QDir::temp().filePath("remembered.bin"));
}

// The window tests' own helper: a modal window that it does not watch for (here a box where a file
// dialog was expected) fails the test on the watcher's timeout, and is closed so the test goes on.
void TestTForm::modalWatcherFailsOnItsTimeout()
{
    QMessageBox unexpected(QMessageBox::Information, QStringLiteral("Zkouška"), QStringLiteral("Nečekané okno"));
    // Should the watcher leave the box open, the test still ends (with an unexpected pass below).
    QTimer::singleShot(5000, &unexpected, &QMessageBox::close);
    // Watches for a file dialog while a message box is what opens, so the callback has nothing to
    // do and the timeout has to act.
    ModalWatcher<QFileDialog> watcher([](QFileDialog*) {}, 200);
    // Applies to the next check made, which should be the watcher's own failure during exec(). If
    // none came, the check after exec() would pass and be reported as an unexpected pass.
    QEXPECT_FAIL("", "the watcher fails the test when no file dialog comes", Continue);
    // Returns only once the box is closed, by the watcher or else by the timer above.
    unexpected.exec();
    QVERIFY(!watcher.Seen());
    QVERIFY(!unexpected.isVisible());
}

int main(int argc, char** argv)
{
    // What the file dialog remembers goes to a folder of the test's own.
    const OwnConfigFolder config;
    TApplication app(argc, argv);
    app.Initialize();
    // Tests drive Qt's own file dialog; the programs leave the desktop's dialog on.
    gNativeDialogsOffBeforeTheTest = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TestTForm test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tform.moc"
