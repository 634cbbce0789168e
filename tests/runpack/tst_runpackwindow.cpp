#include "AccessibleEventLog.h"
#include "Bytes.h"
#include "Codec.h"
#include "DesignLoader.h"
#include "ErrorBox.h"
#include "ExposedWatcher.h"
#include "FileDialogDriver.h"
#include "Files.h"
#include "Komprim_Unit.h"
#include "ModalWatcher.h"
#include "OwnConfigFolder.h"
#include "PressKeys.h"
#include "Scaled.h"
#include "ScratchDir.h"
#include "TApplication.h"
#include "TApplicationInside.h"
#include "WriteSignals.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <future>
#include <iterator>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the window shows, control by control, and what a screen reader says of each: the test's
// own statement. Where each control stands and its place in the tab order come from the design. A
// button is named by its caption, a label by its text, an edit by the text of the label beside it.
struct Control {
    const char* name;
    const char* className;
    const char* text; // UTF-8
    QAccessible::Role role;
    const char* spoken; // UTF-8
};

const Control kControls[] = {
    {"Button1", "TButton", "Komprimovat", QAccessible::Button, "Komprimovat"},
    {"Button2", "TButton", "Dekomprimovat", QAccessible::Button, "Dekomprimovat"},
    {"Button3", "TButton", "Konec", QAccessible::Button, "Konec"},
    {"StaticText1", "TStaticText", "Kompr. poměr", QAccessible::StaticText, "Kompr. poměr"},
    {"EditProc", "TEdit", "0", QAccessible::EditableText, "Kompr. poměr"},
    {"StaticText2", "TStaticText", "Rozbalený soubor", QAccessible::StaticText, "Rozbalený soubor"},
    {"EditRozbaleny", "TEdit", "", QAccessible::EditableText, "Rozbalený soubor"},
    {"Button4", "TButton", "procházet", QAccessible::Button, "procházet"},
    {"StaticText3", "TStaticText", "Sbalený soubor", QAccessible::StaticText, "Sbalený soubor"},
    {"EditSbaleny", "TEdit", "", QAccessible::EditableText, "Sbalený soubor"},
    {"Button5", "TButton", "procházet", QAccessible::Button, "procházet"},
};

QJsonObject Design()
{
    return DesignLoader::Read(QStringLiteral(":/TFORM1"));
}

QRect DesignPlace(const QJsonObject& description)
{
    return QRect(description.value("Left").toInt(), description.value("Top").toInt(),
                 description.value("Width").toInt(), description.value("Height").toInt());
}

// The controls of the design that take part in the tab order.
QList<QJsonObject> TabStops()
{
    QList<QJsonObject> stops;
    for (const QJsonValue& control : Design().value("Controls").toArray()) {
        if (control.toObject().contains("TabOrder")) {
            stops.append(control.toObject());
        }
    }
    return stops;
}

// Joins a thread that may still wait in open() for a reader of the pipe at path, which a handler
// that failed early never became: a reader of our own lets it go on.
void ReleaseWriter(const QByteArray& path, std::thread& writer)
{
    const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    if (reader >= 0) {
        ::close(reader);
    }
}

// A pipe that a thread feeds in steps: the first bytes once the handler has it open, the rest
// and the end only when the test says so. Until then the handler's work waits on it.
class SlowPipe {
public:
    SlowPipe(const QString& path, Bytes first)
        : path_(QFile::encodeName(path))
    {
        QFile::remove(path);
        created_ = ::mkfifo(path_.constData(), 0600) == 0;
        writer_ = std::thread([this, first = std::move(first), release = release_.get_future()] {
            // Returns once a reader has the pipe open.
            const int fd = ::open(path_.constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) {
                return;
            }
            [[maybe_unused]] const ssize_t firstWritten = ::write(fd, first.data(), first.size());
            release.wait();
            // A reader that has gone makes this fail (EPIPE; the application ignores SIGPIPE).
            [[maybe_unused]] const ssize_t restWritten = ::write(fd, rest_.data(), rest_.size());
            ::close(fd);
        });
    }
    SlowPipe(const SlowPipe&) = delete;
    SlowPipe& operator=(const SlowPipe&) = delete;
    ~SlowPipe()
    {
        Finish({});
        ReleaseWriter(path_, writer_);
    }

    bool Created() const { return created_; }
    // Writes rest and closes the pipe, which ends the source.
    void Finish(const Bytes& rest)
    {
        if (!finished_) {
            finished_ = true;
            rest_ = rest;
            release_.set_value();
        }
    }

private:
    QByteArray path_;
    bool created_ = false;
    bool finished_ = false;
    Bytes rest_;
    std::promise<void> release_;
    std::thread writer_;
};

QPushButton* CancelButton(QProgressDialog* dialog)
{
    return dialog->findChild<QPushButton*>();
}

// The tests that run under the slowio preload library, each in a ctest entry of its own:
// SLOWIO_FILE names the target whose first write fails after SLOWIO_FAIL_DELAY_MS, and
// SLOWIO_READY the file that appears as that write begins.
struct FailingWrite {
    QString target;
    QString ready;
};

std::optional<FailingWrite> FailingWriteFromEnvironment()
{
    if (qEnvironmentVariableIsEmpty("SLOWIO_FILE") || qEnvironmentVariableIsEmpty("SLOWIO_READY") ||
        !qEnvironmentVariable("LD_PRELOAD").contains(QStringLiteral("slowio"))) {
        return std::nullopt;
    }
    return FailingWrite{qEnvironmentVariable("SLOWIO_FILE"), qEnvironmentVariable("SLOWIO_READY")};
}

void PressForAssistiveTool(QAbstractButton* button)
{
    QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
}

} // namespace

// The packer's window as the program builds it, driven like a user would. Every test gets a
// fresh window and a fresh current folder, so none depends on what another did to them.
class TestPackerWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void form();
    void controls_data();
    void controls();
    void tabKeyVisitsButtonsAndEdits();
    void controlsNamedForScreenReaders_data();
    void controlsNamedForScreenReaders();
    void browseButtonsToldApart_data();
    void browseButtonsToldApart();
    void layoutAtResolution_data();
    void layoutAtResolution();
    void startsEmptyWithZeroRatio();
    void packingShowsRatio_data();
    void packingShowsRatio();
    void unpackingLeavesRatio();
    void failedPackingShowsErrorBoxAndLeavesRatio_data();
    void failedPackingShowsErrorBoxAndLeavesRatio();
    void namesNotKeptWholeAsBytesAreRefused_data();
    void namesNotKeptWholeAsBytesAreRefused();
    void dropOfNameNotInHostEncodingLeavesLookAlikeAlone();
    void errorBoxIsAnnouncedAsAlert();
    void windowSurvivesHundredFailuresInARow();
    void busyCursorWhileFileWorkRuns_data();
    void busyCursorWhileFileWorkRuns();
    void dialogRemembersNameAcrossBothButtons();
    void cancelledDialogLeavesEdit();
    void progressWindowOnlyForLongWork_data();
    void progressWindowOnlyForLongWork();
    void stopLeavesNoTargetAndRatio_data();
    void stopLeavesNoTargetAndRatio();
    void failureDuringLongWorkShowsErrorBox();
    void pressWithoutReleaseDuringWorkIsDropped();
    void editsRefuseChangesDuringWork_data();
    void editsRefuseChangesDuringWork();
    void cutFormScrollsNothingDuringWork_data();
    void cutFormScrollsNothingDuringWork();
    void latePressAtTheEndOfWorkRunsNothing();
    void latePressDuringWorkRunsNothing();
    void stopDuringFailingWriteLeavesNothing_data();
    void stopDuringFailingWriteLeavesNothing();
    void loopToldToQuitStopsStalledWork();
    void konecEndsTheLoop();
    // Last: it ends the application's loop for good.
    void closingWindowDuringWorkEndsProgram();

private:
    static void TypeInto(TEdit* edit, const QString& text);
    std::string PathIn(const QString& name) const { return *folder_ / name.toStdString(); }
    QString FilePath(const QString& name) const { return QString::fromStdString(PathIn(name)); }

    std::optional<ScratchDir> folder_;
};

void TestPackerWindow::TypeInto(TEdit* edit, const QString& text)
{
    QTRY_COMPARE(QApplication::activeWindow(), Form1);
    edit->setFocus(Qt::TabFocusReason);
    QCOMPARE(edit->selectedText(), edit->text());
    PressKeys(edit, {Qt::Key_Delete});
    QTest::keyClicks(edit, text);
}

void TestPackerWindow::init()
{
    // Where an earlier function's file dialog was is no business of this one.
    OwnConfigFolder::Forget();
    folder_.emplace();
    QVERIFY(QDir::setCurrent(QString::fromStdString(folder_->Path())));
    Application->CreateForm(Form1);
    QVERIFY(Form1);
    QCOMPARE(Application->MainForm(), Form1);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void TestPackerWindow::cleanup()
{
    delete Form1;
    Form1 = nullptr;
    QDir::setCurrent(QDir::tempPath());
    folder_.reset();
}

void TestPackerWindow::form()
{
    QCOMPARE(Form1->objectName(), QStringLiteral("Form1"));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Komprese dat"));
    // A frame to screen readers, named by its caption.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Form1);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Komprese dat"));
    // Offscreen windows have no frame: the outer rectangle is the designed one.
    QCOMPARE(Form1->frameGeometry(), DesignPlace(Design()));
    QCOMPARE(Form1->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(Form1->font().pixelSize(), 11);
    QVERIFY(Form1->Scale().IsIdentity());
    QVERIFY(!Form1->windowIcon().isNull());
    QCOMPARE(qobject_cast<QWidget*>(Form1->OpenDialog1->parent())->window(), Form1);
    QCOMPARE(Form1->OpenDialog1->Options(), QStringList{"HideReadOnly"});
}

void TestPackerWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    for (const Control& control : kControls) {
        QTest::newRow(control.name) << control.name << control.className << QString::fromUtf8(control.text);
    }
}

void TestPackerWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    const QList<QJsonObject> tabStops = TabStops();
    // The table above names every control the design places, each once.
    QCOMPARE(tabStops.size(), qsizetype(std::size(kControls)));
    const auto described = std::find_if(tabStops.begin(), tabStops.end(),
                                        [&](const QJsonObject& stop) { return stop.value("Name").toString() == name; });
    QVERIFY2(described != tabStops.end(), qPrintable(name));
    const QRect place = DesignPlace(*described);
    const int tabOrder = described->value("TabOrder").toInt();
    const auto chainPosition = std::count_if(tabStops.begin(), tabStops.end(), [&](const QJsonObject& stop) {
        return stop.value("TabOrder").toInt() < tabOrder;
    });

    QWidget* control = Form1->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    QCOMPARE(Form1->property(name.toLatin1().constData()).value<QObject*>(), control);
    QCOMPARE(control->parentWidget(), Form1->ClientArea());
    QCOMPARE(control->pos(), place.topLeft());
    if (className == "TStaticText") {
        // Sized to its text, so only its height is certain: text height 13 plus the margins.
        QCOMPARE(control->height(), place.height());
        QCOMPARE(control->width(), control->fontMetrics().horizontalAdvance(text) + 4);
    } else {
        QCOMPARE(control->size(), place.size());
    }
    QCOMPARE(control->property(className == "TEdit" ? "Text" : "Caption").toString(), text);
    // Every text fits its control.
    QVERIFY2(control->fontMetrics().horizontalAdvance(text) <= control->width() - (className == "TButton" ? 4 : 0),
             qPrintable(name));

    // Position in the focus chain among the form's controls follows the tab order.
    QList<QWidget*> chain;
    for (QWidget* next = Form1->nextInFocusChain(); next != Form1; next = next->nextInFocusChain()) {
        if (next->parentWidget() == Form1->ClientArea()) {
            chain.append(next);
        }
    }
    QCOMPARE(chain.size(), tabStops.size());
    QCOMPARE(chain.indexOf(control), chainPosition);
}

void TestPackerWindow::tabKeyVisitsButtonsAndEdits()
{
    Form1->Button1->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> expected{Form1->Button2, Form1->Button3,     Form1->EditProc, Form1->EditRozbaleny,
                                   Form1->Button4, Form1->EditSbaleny, Form1->Button5,  Form1->Button1};
    for (QWidget* next : expected) {
        PressKeys(QApplication::focusWidget(), {Qt::Key_Tab});
        QCOMPARE(QApplication::focusWidget(), next);
    }
    for (QPushButton* button : Form1->findChildren<QPushButton*>()) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void TestPackerWindow::controlsNamedForScreenReaders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("spoken");
    for (const Control& control : kControls) {
        QTest::newRow(control.name) << control.name << control.role << QString::fromUtf8(control.spoken);
    }
}

void TestPackerWindow::controlsNamedForScreenReaders()
{
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, spoken);
    // The table above names every control the design places, each once.
    QCOMPARE(TabStops().size(), qsizetype(std::size(kControls)));
    QWidget* control = Form1->findChild<QWidget*>(name);
    QVERIFY(control);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), role);
    QCOMPARE(accessible->text(QAccessible::Name), spoken);
}

void TestPackerWindow::browseButtonsToldApart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("Button4") << "Button4" << QStringLiteral("Vybrat rozbalený soubor");
    QTest::newRow("Button5") << "Button5" << QStringLiteral("Vybrat sbalený soubor");
}

// The two "procházet" buttons share their caption; a screen reader tells them apart by what each
// one's description says it picks.
void TestPackerWindow::browseButtonsToldApart()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QWidget* control = Form1->findChild<QWidget*>(name);
    QVERIFY(control);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("procházet"));
    QCOMPARE(accessible->text(QAccessible::Description), description);
}

void TestPackerWindow::layoutAtResolution_data()
{
    AddDpiRows();
}

// At any resolution the window shows what it shows at 96 dpi: it grows by the same factor as its
// controls, so every control is in view without scrolling and every text fits its control.
void TestPackerWindow::layoutAtResolution()
{
    QFETCH(double, dpi);
    delete Form1;
    Form1 = new TForm1();
    Form1->ApplyDesign(Design(), dpi);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    const int textHeight = DesignTextHeightAt(dpi);
    const auto scaled = [textHeight](int value) { return Scaled(value, textHeight); };

    QCOMPARE(Form1->frameGeometry(), QRect(160, 106, scaled(323), scaled(144)));
    QVERIFY(!Form1->ScrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!Form1->ScrollArea()->verticalScrollBar()->isVisible());
    for (const QJsonObject& stop : TabStops()) {
        const QString name = stop.value("Name").toString();
        const QRect place = DesignPlace(stop);
        const QWidget* control = Form1->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->pos(), QPoint(scaled(place.left()), scaled(place.top())));
        const QString className = QString::fromLatin1(control->metaObject()->className());
        const QString text = control->property(className == "TEdit" ? "Text" : "Caption").toString();
        if (className == "TStaticText") {
            // Sized to its text, with a margin that grows with the rest.
            QCOMPARE(control->size(),
                     QSize(control->fontMetrics().horizontalAdvance(text), control->fontMetrics().height()) +
                         2 * QSize(scaled(2), scaled(2)));
        } else if (className == "TEdit") {
            QCOMPARE(control->size(), QSize(scaled(place.width()), control->fontMetrics().height() + scaled(8)));
        } else {
            QCOMPARE(control->size(), QSize(scaled(place.width()), scaled(place.height())));
        }
        QVERIFY2(Form1->ScrollArea()->viewport()->rect().contains(control->geometry()), qPrintable(name));
        QVERIFY2(control->fontMetrics().horizontalAdvance(text) <= control->width() - (className == "TButton" ? 4 : 0),
                 qPrintable(name));
    }
}

void TestPackerWindow::startsEmptyWithZeroRatio()
{
    QCOMPARE(Form1->EditProc->text(), QStringLiteral("0"));
    QVERIFY(Form1->EditRozbaleny->text().isEmpty());
    QVERIFY(Form1->EditSbaleny->text().isEmpty());
}

void TestPackerWindow::packingShowsRatio_data()
{
    QTest::addColumn<Bytes>("plain");
    QTest::addColumn<Bytes>("packed");
    QTest::addColumn<QString>("ratio");
    QTest::newRow("4 equal bytes") << Hex("41 41 41 41") << Hex("04 41") << "50.00 %";
    QTest::newRow("no two neighbours equal") << Hex("41 42 43 44") << Hex("01 41 01 42 01 43 01 44") << "200.00 %";
    QTest::newRow("64 equal bytes, half rounds up") << Repeated(64, 'z') << Hex("40 7A") << " 3.13 %";
}

void TestPackerWindow::packingShowsRatio()
{
    QFETCH(Bytes, plain);
    QFETCH(Bytes, packed);
    QFETCH(QString, ratio);
    WriteBytes(PathIn("plain.bin"), plain);
    // A name without a folder is taken relative to the current folder.
    TypeInto(Form1->EditRozbaleny, "plain.bin");
    TypeInto(Form1->EditSbaleny, FilePath("packed.rle"));

    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(Form1->EditProc->text(), ratio);
    QCOMPARE(ReadBytes(PathIn("packed.rle")), packed);
}

void TestPackerWindow::unpackingLeavesRatio()
{
    WriteBytes(PathIn("input.rle"), Hex("00 41 03 42"));
    Form1->EditProc->setText("12.34 %");
    TypeInto(Form1->EditSbaleny, FilePath("input.rle"));
    TypeInto(Form1->EditRozbaleny, FilePath("output.bin"));

    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QCOMPARE(ReadBytes(PathIn("output.bin")), Hex("42 42 42"));
    QCOMPARE(Form1->EditProc->text(), QStringLiteral("12.34 %"));
}

void TestPackerWindow::failedPackingShowsErrorBoxAndLeavesRatio_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing source") << "no-such-file.bin"
                                    << "never-written.rle"
                                    << "File not found.";
    // As pasted: the host would cut the name at the NUL and overwrite "victim".
    QTest::newRow("NUL in target name") << "plain.bin" << QStringLiteral("victim") + QChar(0) + ".p"
                                        << "Invalid filename.";
}

void TestPackerWindow::failedPackingShowsErrorBoxAndLeavesRatio()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, message);
    WriteBytes(PathIn("plain.bin"), Repeated(4, 'A'));
    const Bytes victim = Hex("6B 65 65 70"); // "keep"
    WriteBytes(PathIn("victim"), victim);
    Form1->EditProc->setText("50.00 %");
    TypeInto(Form1->EditRozbaleny, FilePath(source));
    Form1->EditSbaleny->setText(FilePath(target));

    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool formEnabled = true;
    bool busyCursor = true;
    ModalWatcher<QMessageBox> watcher([&](QMessageBox* box) {
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        formEnabled = Form1->isEnabled();
        busyCursor = QGuiApplication::overrideCursor() != nullptr;
        PressKeys(box, {Qt::Key_Return});
    });
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);

    QVERIFY(watcher.Seen());
    QCOMPARE(text, message);
    QCOMPARE(title, ErrorBoxTitle());
    QCOMPARE(title, QStringLiteral("tst_runpackwindow"));
    QCOMPARE(icon, QMessageBox::Critical);
    QVERIFY(!formEnabled);
    // The normal cursor is back before the box opens.
    QVERIFY(!busyCursor);
    QVERIFY(Form1->isEnabled());
    QCOMPARE(Form1->EditProc->text(), QStringLiteral("50.00 %"));
    QVERIFY(!QFile::exists(FilePath("never-written.rle")));
    QCOMPARE(ReadBytes(PathIn("victim")), victim);
    QTRY_COMPARE(QApplication::activeWindow(), Form1);
}

void TestPackerWindow::namesNotKeptWholeAsBytesAreRefused_data()
{
    QTest::addColumn<bool>("packing");
    QTest::addColumn<QString>("plainName");
    QTest::addColumn<QString>("packedName");
    // A lone surrogate has no bytes in any encoding: as pasted, it would reach the host as "?"
    // or as U+FFFD's bytes, the name of another file.
    const QString notWhole = QStringLiteral("bad") + QChar(0xD800) + QStringLiteral(".out");
    QTest::newRow("packing from it") << true << notWhole << "packed.rle";
    QTest::newRow("packing into it") << true << "plain.bin" << notWhole;
    QTest::newRow("unpacking from it") << false << "plain.bin" << notWhole;
    QTest::newRow("unpacking into it") << false << notWhole << "packed.rle";
}

void TestPackerWindow::namesNotKeptWholeAsBytesAreRefused()
{
    QFETCH(bool, packing);
    QFETCH(QString, plainName);
    QFETCH(QString, packedName);
    WriteBytes(PathIn("plain.bin"), Repeated(4, 'A'));
    WriteBytes(PathIn("packed.rle"), Hex("04 41"));
    // The look-alikes the host would take instead.
    WriteBytes(PathIn("bad?.out"), Hex("01 3F"));
    WriteBytes(PathIn(QStringLiteral("bad\uFFFD.out")), Hex("01 21"));
    const QString folder = QString::fromStdString(folder_->Path());
    const QStringList before = QDir(folder).entryList(QDir::Files);
    Form1->EditRozbaleny->setText(QDir(folder).filePath(plainName));
    Form1->EditSbaleny->setText(QDir(folder).filePath(packedName));

    QString text;
    ModalWatcher<QMessageBox> watcher([&](QMessageBox* box) {
        text = box->text();
        PressKeys(box, {Qt::Key_Return});
    });
    QTest::mouseClick(packing ? Form1->Button1 : Form1->Button2, Qt::LeftButton);

    QVERIFY(watcher.Seen());
    QCOMPARE(text, QStringLiteral("Invalid filename."));
    QCOMPARE(QDir(folder).entryList(QDir::Files), before);
    QCOMPARE(ReadBytes(PathIn("plain.bin")), Repeated(4, 'A'));
    QCOMPARE(ReadBytes(PathIn("packed.rle")), Hex("04 41"));
    QCOMPARE(ReadBytes(PathIn("bad?.out")), Hex("01 3F"));
    QCOMPARE(ReadBytes(PathIn(QStringLiteral("bad\uFFFD.out"))), Hex("01 21"));
}

void TestPackerWindow::dropOfNameNotInHostEncodingLeavesLookAlikeAlone()
{
    // Under UTF-8 the dropped name's byte FF decodes to U+FFFD, whose bytes name the look-alike.
    const QString lookAlike = QStringLiteral("bad\uFFFD.out");
    const Bytes kept = Hex("6B 65 65 70"); // "keep"
    WriteBytes(PathIn(lookAlike), kept);
    WriteBytes(PathIn("plain.bin"), Repeated(4, 'A'));
    Form1->EditRozbaleny->setText(FilePath("plain.bin"));
    Form1->EditSbaleny->setText(FilePath("packed.rle"));

    QMimeData data;
    data.setUrls(
        {QUrl::fromEncoded(QUrl::fromLocalFile(QString::fromStdString(folder_->Path())).toEncoded() + "/bad%FF.out")});
    const QPoint middle = Form1->EditSbaleny->rect().center();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(middle, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form1->EditSbaleny, &enter);
    QDropEvent drop(middle, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form1->EditSbaleny, &drop);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(Form1->EditSbaleny->text(), FilePath("packed.rle"));

    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(Form1->EditProc->text(), QStringLiteral("50.00 %"));
    QCOMPARE(ReadBytes(PathIn(lookAlike)), kept);
}

void TestPackerWindow::errorBoxIsAnnouncedAsAlert()
{
    TypeInto(Form1->EditRozbaleny, FilePath("missing.bin"));
    TypeInto(Form1->EditSbaleny, FilePath("target.rle"));
    AccessibleEventLog log;
    QPointer<QMessageBox> shown;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString value;
    QString description;
    ModalWatcher<QMessageBox> watcher([&](QMessageBox* box) {
        shown = box;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        role = accessible->role();
        name = accessible->text(QAccessible::Name);
        value = accessible->text(QAccessible::Value);
        description = accessible->text(QAccessible::Description);
        PressKeys(box, {Qt::Key_Return});
    });
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);

    QVERIFY(watcher.Seen());
    QCOMPARE(role, QAccessible::AlertMessage);
    QCOMPARE(name, QStringLiteral("tst_runpackwindow"));
    QCOMPARE(value, QStringLiteral("File not found."));
    QCOMPARE(description, QStringLiteral("File not found."));
    const auto alerts = log.OfType(QAccessible::Alert);
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts.first().object, shown);
    QCOMPARE(alerts.first().role, QAccessible::AlertMessage);
}

void TestPackerWindow::windowSurvivesHundredFailuresInARow()
{
    Form1->EditProc->setText("0");
    TypeInto(Form1->EditRozbaleny, FilePath("missing.bin"));
    TypeInto(Form1->EditSbaleny, FilePath("target.rle"));

    for (int attempt = 0; attempt < 100; ++attempt) {
        QString text;
        ModalWatcher<QMessageBox> watcher([&](QMessageBox* box) {
            text = box->text();
            PressKeys(box, {Qt::Key_Return});
        });
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QVERIFY2(watcher.Seen(), qPrintable(QString("no error box at attempt %1").arg(attempt)));
        QCOMPARE(text, QStringLiteral("File not found."));
        QVERIFY(Form1->isEnabled());
        QCOMPARE(Form1->EditProc->text(), QStringLiteral("0"));
        // The window that was active gets the activation back, ready for the user's next click.
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
    }
    // Every box is gone once closed: none piles up behind the window.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QVERIFY(!qobject_cast<QMessageBox*>(window));
    }

    // The user corrects the name and packs: the window works as before.
    WriteBytes(PathIn("missing.bin"), Repeated(4, 'A'));
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(Form1->EditProc->text(), QStringLiteral("50.00 %"));
    QCOMPARE(ReadBytes(PathIn("target.rle")), Hex("04 41"));
}

void TestPackerWindow::busyCursorWhileFileWorkRuns_data()
{
    QTest::addColumn<bool>("packing");
    QTest::addColumn<Bytes>("read");
    QTest::newRow("Komprimovat") << true << Repeated(4, 'A');
    QTest::newRow("Dekomprimovat") << false << Hex("04 41");
}

// The file the handler reads is a pipe that another thread fills only once the handler has it
// open: so that thread sees the cursor while the handler's file work runs.
void TestPackerWindow::busyCursorWhileFileWorkRuns()
{
    QFETCH(bool, packing);
    QFETCH(Bytes, read);
    const QString pipe = FilePath("slow.fifo");
    QFile::remove(pipe);
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    const QString written = FilePath(packing ? "packed.rle" : "unpacked.bin");
    (packing ? Form1->EditRozbaleny : Form1->EditSbaleny)->setText(pipe);
    (packing ? Form1->EditSbaleny : Form1->EditRozbaleny)->setText(written);
    Form1->EditProc->setText("0");

    std::optional<Qt::CursorShape> whileReading;
    std::thread writer([&] {
        // Returns once a reader has the pipe open, that is once the handler is inside its file work.
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        const QCursor* cursor = QGuiApplication::overrideCursor();
        whileReading = cursor ? cursor->shape() : Qt::ArrowCursor;
        const bool complete = ::write(fd, read.data(), read.size()) == static_cast<ssize_t>(read.size());
        ::close(fd);
        if (!complete) {
            whileReading.reset();
        }
    });
    bool ratioShownWhileBusy = false;
    connect(Form1->EditProc, &QLineEdit::textChanged,
            [&] { ratioShownWhileBusy = ratioShownWhileBusy || QGuiApplication::overrideCursor(); });
    QTest::mouseClick(packing ? Form1->Button1 : Form1->Button2, Qt::LeftButton);
    ReleaseWriter(QFile::encodeName(pipe), writer);

    QCOMPARE(whileReading, std::optional(Qt::WaitCursor));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(ReadBytes(written.toStdString()), packing ? Hex("04 41") : Repeated(4, 'A'));
    // The ratio shows after the normal cursor is back.
    QCOMPARE(Form1->EditProc->text(), packing ? QStringLiteral("50.00 %") : QStringLiteral("0"));
    QVERIFY(!ratioShownWhileBusy);
}

void TestPackerWindow::dialogRemembersNameAcrossBothButtons()
{
    const QString chosen = FilePath("picked.bin");
    Form1->EditSbaleny->setText("typed names are not shown in the dialog");

    ModalWatcher<QFileDialog> first([&](QFileDialog* dialog) { ConfirmFileDialog(dialog, chosen); });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QVERIFY(first.Seen());
    QCOMPARE(Form1->EditRozbaleny->text(), chosen);

    QStringList offered;
    ModalWatcher<QFileDialog> second([&](QFileDialog* dialog) {
        offered = dialog->selectedFiles();
        ConfirmFileDialog(dialog);
    });
    QTest::mouseClick(Form1->Button5, Qt::LeftButton);
    QVERIFY(second.Seen());
    QCOMPARE(offered, QStringList{chosen});
    QCOMPARE(Form1->EditSbaleny->text(), chosen);
}

void TestPackerWindow::cancelledDialogLeavesEdit()
{
    Form1->EditRozbaleny->setText("keep.me");
    ModalWatcher<QFileDialog> watcher([&](QFileDialog* dialog) {
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("other.bin");
        PressKeys(dialog, {Qt::Key_Escape});
    });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QVERIFY(watcher.Seen());
    QCOMPARE(Form1->EditRozbaleny->text(), QStringLiteral("keep.me"));
    QTRY_COMPARE(QApplication::activeWindow(), Form1);
    QCOMPARE(QApplication::focusWidget(), Form1->Button4);
}

void TestPackerWindow::konecEndsTheLoop()
{
    TypeInto(Form1->EditRozbaleny, "still.txt");
    TypeInto(Form1->EditSbaleny, "here.rle");
    ExposedWatcher watcher(Form1, [] { QTest::mouseClick(Form1->Button3, Qt::LeftButton); });
    Application->Run();

    QVERIFY(watcher.Seen());
    QVERIFY(TApplicationInside::Terminated(*Application));
}

void TestPackerWindow::progressWindowOnlyForLongWork_data()
{
    QTest::addColumn<bool>("packing");
    QTest::addColumn<bool>("longWork");
    QTest::newRow("short Komprimovat") << true << false;
    QTest::newRow("short Dekomprimovat") << false << false;
    QTest::newRow("long Komprimovat") << true << true;
    QTest::newRow("long Dekomprimovat") << false << true;
}

// The source is a pipe: it ends at once (short work) or only once the progress window is seen.
// Meanwhile a click and an assistive tool's press on the buttons start nothing, then or later.
void TestPackerWindow::progressWindowOnlyForLongWork()
{
    QFETCH(bool, packing);
    QFETCH(bool, longWork);
    const QString written = FilePath(packing ? "packed.rle" : "unpacked.bin");
    SlowPipe pipe(FilePath("slow.fifo"), packing ? Repeated(4096, 'A') : Hex("04 41"));
    QVERIFY(pipe.Created());
    (packing ? Form1->EditRozbaleny : Form1->EditSbaleny)->setText(FilePath("slow.fifo"));
    (packing ? Form1->EditSbaleny : Form1->EditRozbaleny)->setText(written);
    Form1->EditProc->setText("0");
    if (!longWork) {
        pipe.Finish({});
    }
    int ratioChanges = 0;
    connect(Form1->EditProc, &QLineEdit::textChanged, [&] { ++ratioChanges; });

    QElapsedTimer clock;
    qint64 shownAfterMs = -1;
    QString label;
    int maximum = -1;
    QString cancelText;
    bool modal = true;
    std::optional<Qt::CursorShape> cursorOverProgress;
    ModalWatcher<QProgressDialog> progress([&](QProgressDialog* dialog) {
        shownAfterMs = clock.elapsed();
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorOverProgress = cursor ? cursor->shape() : Qt::ArrowCursor;
        QTRY_VERIFY(!dialog->labelText().isEmpty());
        label = dialog->labelText();
        maximum = dialog->maximum();
        cancelText = CancelButton(dialog) ? CancelButton(dialog)->text() : QString();
        modal = QApplication::activeModalWidget() != nullptr;
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(Form1->Button2);
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press is animated: its click comes once the button is up again.
        QTRY_VERIFY(!Form1->Button2->isDown());
        pipe.Finish({});
    });
    ModalWatcher<QMessageBox> noBox([](QMessageBox* box) { PressKeys(box, {Qt::Key_Return}); });
    clock.start();
    QTest::mouseClick(packing ? Form1->Button1 : Form1->Button2, Qt::LeftButton);
    QTest::qWait(50); // a click queued during the work would run now

    QCOMPARE(progress.Seen(), longWork);
    QVERIFY(!noBox.Seen());
    QCOMPARE(ReadBytes(written.toStdString()), packing ? Hex("FF 41 FF 41 FF 41 FF 41 FF 41 FF 41 FF 41 FF 41 FF 41 "
                                                             "FF 41 FF 41 FF 41 FF 41 FF 41 FF 41 FF 41 10 41")
                                                       : Repeated(4, 'A'));
    QCOMPARE(ratioChanges, packing ? 1 : 0);
    QCOMPARE(Form1->findChildren<QProgressDialog*>().size(), 0);
    if (longWork) {
        QVERIFY2(shownAfterMs >= 400, qPrintable(QString::number(shownAfterMs)));
        // A pipe has no size: a busy bar and what was read, in the window's Czech.
        QCOMPARE(maximum, 0);
        QCOMPARE(label, packing ? QStringLiteral("4,0 KiB") : QStringLiteral("2 bajty"));
        QCOMPARE(cancelText, QStringLiteral("Cancel"));
        QVERIFY(!modal);
        // Its Cancel is to be used: the busy cursor has gone.
        QCOMPARE(cursorOverProgress, std::optional(Qt::ArrowCursor));
    }
}

void TestPackerWindow::stopLeavesNoTargetAndRatio_data()
{
    QTest::addColumn<bool>("packing");
    QTest::addColumn<QString>("how");
    QTest::newRow("Komprimovat, Cancel") << true << "Cancel";
    QTest::newRow("Komprimovat, Esc") << true << "Esc";
    // Esc then rejects the progress window instead of reaching its Cancel shortcut.
    QTest::newRow("Komprimovat, Esc while the form is the active window") << true << "Esc, form active";
    QTest::newRow("Komprimovat, Esc in the form") << true << "Esc in form";
    QTest::newRow("Komprimovat, closing the progress window") << true << "close";
    QTest::newRow("Dekomprimovat, Cancel") << false << "Cancel";
}

void TestPackerWindow::stopLeavesNoTargetAndRatio()
{
    QFETCH(bool, packing);
    QFETCH(QString, how);
    const QString written = FilePath(packing ? "packed.rle" : "unpacked.bin");
    QFile::remove(written);
    SlowPipe pipe(FilePath("slow.fifo"), packing ? Repeated(100, 'A') : Hex("04 41"));
    QVERIFY(pipe.Created());
    (packing ? Form1->EditRozbaleny : Form1->EditSbaleny)->setText(FilePath("slow.fifo"));
    (packing ? Form1->EditSbaleny : Form1->EditRozbaleny)->setText(written);
    Form1->EditProc->setText("12.34 %");

    bool nameWhileWorking = true;
    ModalWatcher<QProgressDialog> progress([&](QProgressDialog* dialog) {
        nameWhileWorking = QFile::exists(written);
        if (how == "Cancel") {
            QTest::mouseClick(CancelButton(dialog), Qt::LeftButton);
        } else if (how == "Esc") {
            PressKeys(dialog, {Qt::Key_Escape});
        } else if (how == "Esc, form active") {
            QApplication::setActiveWindow(Form1);
            QTRY_COMPARE(QApplication::activeWindow(), Form1);
            PressKeys(dialog, {Qt::Key_Escape});
        } else if (how == "Esc in form") {
            QApplication::setActiveWindow(Form1);
            QTRY_COMPARE(QApplication::activeWindow(), Form1);
            PressKeys(QApplication::focusWidget() ? QApplication::focusWidget() : Form1, {Qt::Key_Escape});
        } else {
            dialog->close();
        }
        // Should the stop not come, the source ends, so that the test fails instead of hanging.
        if (!QTest::qWaitFor([&] { return !dialog->isVisible(); })) {
            pipe.Finish({});
        }
    });
    ModalWatcher<QMessageBox> noBox([](QMessageBox* box) { PressKeys(box, {Qt::Key_Return}); });
    QTest::mouseClick(packing ? Form1->Button1 : Form1->Button2, Qt::LeftButton);

    QVERIFY(progress.Seen());
    QVERIFY(!nameWhileWorking); // the name is given only to a whole file
    QVERIFY(!QFile::exists(written));
    QCOMPARE(Form1->EditProc->text(), QStringLiteral("12.34 %"));
    QVERIFY(!noBox.Seen());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(Form1->isVisible());
}

void TestPackerWindow::failureDuringLongWorkShowsErrorBox()
{
    const QString written = FilePath("unpacked.bin");
    SlowPipe pipe(FilePath("slow.fifo"), Hex("03 61 05"));
    QVERIFY(pipe.Created());
    Form1->EditSbaleny->setText(FilePath("slow.fifo"));
    Form1->EditRozbaleny->setText(written);

    ModalWatcher<QProgressDialog> progress([&](QProgressDialog*) { pipe.Finish({}); });
    QString text;
    bool progressGone = false;
    ModalWatcher<QMessageBox> box([&](QMessageBox* shown) {
        text = shown->text();
        progressGone = Form1->findChildren<QProgressDialog*>().isEmpty();
        PressKeys(shown, {Qt::Key_Return});
    });
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);

    QVERIFY(progress.Seen());
    QVERIFY(box.Seen());
    QCOMPARE(text, QStringLiteral("Read beyond end of file."));
    QVERIFY(progressGone);
    // The whole pairs before the odd end were written, but never under the target's name.
    QVERIFY(!QFile::exists(written));
}

// A mouse press whose release comes only after the work: no button stays drawn pressed, no edit
// takes the focus, and the late release clicks nothing.
void TestPackerWindow::pressWithoutReleaseDuringWorkIsDropped()
{
    SlowPipe pipe(FilePath("slow.fifo"), Repeated(100, 'A'));
    QVERIFY(pipe.Created());
    Form1->EditRozbaleny->setText(FilePath("slow.fifo"));
    Form1->EditSbaleny->setText(FilePath("packed.rle"));
    ModalWatcher<QProgressDialog> progress([&](QProgressDialog*) {
        QTest::mousePress(Form1->EditRozbaleny, Qt::LeftButton);
        QTest::mousePress(Form1->Button2, Qt::LeftButton);
        pipe.Finish({});
    });
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);

    QVERIFY(progress.Seen());
    QCOMPARE(Form1->EditProc->text(), QStringLiteral(" 2.00 %"));
    QVERIFY(!Form1->Button2->isDown());
    QCOMPARE(Form1->focusWidget(), Form1->Button1);
    // Were the release to click, Dekomprimovat would unpack into this name.
    Form1->EditRozbaleny->setText(FilePath("unpacked.bin"));
    QTest::mouseRelease(Form1->Button2, Qt::LeftButton);
    QTest::mouseRelease(Form1->EditRozbaleny, Qt::LeftButton);
    QVERIFY(!QFile::exists(FilePath("unpacked.bin")));
    QCOMPARE(Form1->focusWidget(), Form1->Button1);
}

void TestPackerWindow::editsRefuseChangesDuringWork_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("changed");
    // What each change makes of the name "slow.fifo" once the edits take changes again.
    QTest::newRow("assistive replace") << "replace"
                                       << "other.bin";
    QTest::newRow("assistive insert") << "insert"
                                      << "xslow.fifo";
    QTest::newRow("assistive delete") << "delete"
                                      << "low.fifo";
    QTest::newRow("assistive value") << "value"
                                     << "other.bin";
    QTest::newRow("typed key") << "key"
                               << "xslow.fifo";
}

// During the work no source changes a name, not even an assistive tool through the edit's text
// interface, which Qt's own line edit lets through when disabled; the edit says it is read-only
// meanwhile. After the work the same change is taken.
void TestPackerWindow::editsRefuseChangesDuringWork()
{
    QFETCH(QString, how);
    QFETCH(QString, changed);
    SlowPipe pipe(FilePath("slow.fifo"), Repeated(100, 'A'));
    QVERIFY(pipe.Created());
    TEdit* edit = Form1->EditRozbaleny;
    QDir::setCurrent(QString::fromStdString(folder_->Path()));
    edit->setText("slow.fifo");
    Form1->EditSbaleny->setText(FilePath("packed.rle"));
    const auto change = [&] {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
        QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
        if (how == "replace") {
            editable->replaceText(0, static_cast<int>(edit->text().size()), "other.bin");
        } else if (how == "insert") {
            editable->insertText(0, "x");
        } else if (how == "delete") {
            editable->deleteText(0, 1);
        } else if (how == "value") {
            accessible->setText(QAccessible::Value, "other.bin");
        } else {
            edit->setCursorPosition(0);
            QTest::keyClick(edit, Qt::Key_X);
        }
    };
    QString during;
    bool readOnly = false;
    ModalWatcher<QProgressDialog> progress([&](QProgressDialog*) {
        change();
        during = edit->text();
        readOnly = QAccessible::queryAccessibleInterface(edit)->state().readOnly;
        pipe.Finish({});
    });
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);

    QVERIFY(progress.Seen());
    QCOMPARE(during, QStringLiteral("slow.fifo"));
    QVERIFY(readOnly);
    QCOMPARE(Form1->EditProc->text(), QStringLiteral(" 2.00 %"));
    QVERIFY(!QAccessible::queryAccessibleInterface(edit)->state().readOnly);
    // Without a window manager no window is active once the progress window has gone.
    QApplication::setActiveWindow(Form1);
    QTRY_COMPARE(QApplication::activeWindow(), Form1);
    change();
    QCOMPARE(edit->text(), changed);
}

void TestPackerWindow::cutFormScrollsNothingDuringWork_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("mouse press on the scroll bars") << "press";
    QTest::newRow("wheel over the form") << "wheel";
}

// A form cut smaller than its design scrolls its controls itself, by scroll bars outside the
// controls that refuse input: those take none either while the work runs.
void TestPackerWindow::cutFormScrollsNothingDuringWork()
{
    QFETCH(QString, input);
    Form1->resize(Form1->size() / 2);
    QScrollArea* area = Form1->ScrollArea();
    QTRY_VERIFY(area->verticalScrollBar()->isVisible() && area->horizontalScrollBar()->isVisible());
    SlowPipe pipe(FilePath("slow.fifo"), Repeated(100, 'A'));
    QVERIFY(pipe.Created());
    Form1->EditRozbaleny->setText(FilePath("slow.fifo"));
    Form1->EditSbaleny->setText(FilePath("packed.rle"));
    ModalWatcher<QProgressDialog> progress([&](QProgressDialog*) {
        for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
            if (input == "press") {
                // Past the handle, where a press moves a page.
                const QPoint end(bar->width() - 2, bar->height() - 2);
                QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, end);
                QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, end);
            } else {
                const QPoint centre = area->viewport()->rect().center();
                QWheelEvent wheel(centre, area->viewport()->mapToGlobal(centre), QPoint(), QPoint(-120, -120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(area->viewport(), &wheel);
            }
        }
        pipe.Finish({});
    });
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);

    QVERIFY(progress.Seen());
    QCOMPARE(Form1->EditProc->text(), QStringLiteral(" 2.00 %"));
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    QCOMPARE(area->horizontalScrollBar()->value(), 0);
}

// An assistive tool's press clicks about 100 ms after it presses. Pressed just before the work
// ends, Dekomprimovat must not unpack afterwards. Here a pack whose pipe source ends right after the
// press; below one whose write fails, under the error box.
void TestPackerWindow::latePressAtTheEndOfWorkRunsNothing()
{
    SlowPipe pipe(FilePath("slow.fifo"), Repeated(100, 'A'));
    QVERIFY(pipe.Created());
    Form1->EditRozbaleny->setText(FilePath("slow.fifo"));
    Form1->EditSbaleny->setText(FilePath("packed.rle"));
    bool clicked = false;
    connect(Form1->Button2, &QAbstractButton::clicked, [&] { clicked = true; });
    ModalWatcher<QProgressDialog> progress([&](QProgressDialog*) {
        // What a late unpack would write (the pipe itself would hold it up).
        Form1->EditRozbaleny->setText(FilePath("unpacked.bin"));
        PressForAssistiveTool(Form1->Button2);
        pipe.Finish({});
    });
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);

    QVERIFY(progress.Seen());
    QCOMPARE(Form1->EditProc->text(), QStringLiteral(" 2.00 %"));
    // The click would come a tenth of a second after the press.
    QVERIFY(!QTest::qWaitFor([&] { return clicked; }, 500));
    QVERIFY(!QFile::exists(FilePath("unpacked.bin")));
}

// As the pack's failing write begins, 20 ms before the work ends and the error box shows.
void TestPackerWindow::latePressDuringWorkRunsNothing()
{
    const std::optional<FailingWrite> shim = FailingWriteFromEnvironment();
    if (!shim) {
        QSKIP("Runs under the slowio preload library, in the ctest entry tst_runpackwindow_late_press");
    }
    QFile::remove(shim->target);
    QFile::remove(shim->ready);
    const Bytes plain = Repeated(4096, 'A');
    WriteBytes(PathIn("plain.bin"), plain);
    Form1->EditRozbaleny->setText(FilePath("plain.bin"));
    Form1->EditSbaleny->setText(shim->target);

    bool pressed = false;
    QTimer atFailingWrite;
    atFailingWrite.setInterval(1);
    connect(&atFailingWrite, &QTimer::timeout, [&] {
        if (QFile::exists(shim->ready)) {
            atFailingWrite.stop();
            PressForAssistiveTool(Form1->Button2);
            pressed = true;
        }
    });
    atFailingWrite.start();
    bool clicked = false;
    connect(Form1->Button2, &QAbstractButton::clicked, [&] { clicked = true; });
    QStringList boxes;
    const auto closeBox = [&](QMessageBox* shown) {
        boxes.append(shown->text());
        PressKeys(shown, {Qt::Key_Return});
    };
    ModalWatcher<QMessageBox> box(closeBox);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    // A late unpack that failed would show a second box.
    ModalWatcher<QMessageBox> secondBox(closeBox);
    QTRY_VERIFY(pressed);
    QVERIFY(!QTest::qWaitFor([&] { return clicked; }, 500));

    QCOMPARE(boxes, QStringList{QStringLiteral("Disk full.")});
    QCOMPARE(ReadBytes(PathIn("plain.bin")), plain);
}

void TestPackerWindow::stopDuringFailingWriteLeavesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("close") << "close";
    QTest::newRow("SIGTERM") << "SIGTERM";
}

// A stop requested while a write is under way that then fails (the disk is full): the work ends
// as stopped whatever failed after the stop, so no error box and no target. Closing the window and
// SIGTERM end the program as closing it does; Cancel leaves the window as it was.
void TestPackerWindow::stopDuringFailingWriteLeavesNothing()
{
    QFETCH(QString, how);
    const std::optional<FailingWrite> shim = FailingWriteFromEnvironment();
    if (!shim) {
        QSKIP("Runs under the slowio preload library, in the ctest entries tst_runpackwindow_stop_*");
    }
    QFile::remove(shim->target);
    QFile::remove(shim->ready);
    WriteBytes(PathIn("plain.bin"), Repeated(4096, 'A'));
    Form1->EditRozbaleny->setText(FilePath("plain.bin"));
    Form1->EditSbaleny->setText(shim->target);
    Form1->EditProc->setText("12.34 %");

    bool nameDuringFailingWrite = true;
    ModalWatcher<QProgressDialog> progress([&](QProgressDialog* dialog) {
        QTRY_VERIFY(QFile::exists(shim->ready));
        nameDuringFailingWrite = QFile::exists(shim->target);
        if (how == "Cancel") {
            QTest::mouseClick(CancelButton(dialog), Qt::LeftButton);
        } else if (how == "close") {
            Form1->close();
        } else {
            QCOMPARE(::kill(::getpid(), SIGTERM), 0);
        }
    });
    ModalWatcher<QMessageBox> noBox([](QMessageBox* box) { PressKeys(box, {Qt::Key_Return}); });
    if (how == "Cancel") {
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    } else {
        // Inside the program's loop, which ends with the window, as for the program itself.
        ExposedWatcher started(Form1, [] { QTest::mouseClick(Form1->Button1, Qt::LeftButton); });
        Application->Run();
        QVERIFY(started.Seen());
    }

    QVERIFY(progress.Seen());
    QVERIFY(!nameDuringFailingWrite);
    QVERIFY(!noBox.Seen());
    QVERIFY(!QFile::exists(shim->target));
    QCOMPARE(Form1->EditProc->text(), QStringLiteral("12.34 %"));
    QCOMPARE(Form1->isVisible(), how == "Cancel");
    QCOMPARE(TApplicationInside::Terminated(*Application), how != "Cancel");
}

// The program's loop told to quit (the session ends) while the work waits on a pipe that gives
// nothing more: the work stops and removes its target instead of holding the window's thread.
void TestPackerWindow::loopToldToQuitStopsStalledWork()
{
    const QString written = FilePath("packed.rle");
    SlowPipe pipe(FilePath("slow.fifo"), Repeated(100, 'A'));
    QVERIFY(pipe.Created());
    Form1->EditRozbaleny->setText(FilePath("slow.fifo"));
    Form1->EditSbaleny->setText(written);

    bool nameWhileWorking = true;
    ModalWatcher<QProgressDialog> progress([&](QProgressDialog*) {
        nameWhileWorking = QFile::exists(written);
        QCoreApplication::exit(0);
    });
    // Should the work not stop, the pipe ends after a while, so the test fails instead of hanging.
    std::promise<void> returned;
    std::thread watchdog([&pipe, done = returned.get_future()] {
        if (done.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            pipe.Finish({});
        }
    });
    ExposedWatcher started(Form1, [] { QTest::mouseClick(Form1->Button1, Qt::LeftButton); });
    Application->Run();
    returned.set_value();
    watchdog.join();

    QVERIFY(started.Seen());
    QVERIFY(progress.Seen());
    QVERIFY(!nameWhileWorking); // the name is given only to a whole file
    QVERIFY(!QFile::exists(written));
    QVERIFY(!TApplicationInside::Terminated(*Application));
}

// The desktop's close reaches the form only while no modal window blocks it.
void TestPackerWindow::closingWindowDuringWorkEndsProgram()
{
    const QString written = FilePath("packed.rle");
    QFile::remove(written);
    SlowPipe pipe(FilePath("slow.fifo"), Repeated(100, 'A'));
    QVERIFY(pipe.Created());
    Form1->EditRozbaleny->setText(FilePath("slow.fifo"));
    Form1->EditSbaleny->setText(written);

    bool blocked = true;
    bool nameWhileWorking = true;
    ModalWatcher<QProgressDialog> progress([&](QProgressDialog*) {
        blocked = QApplication::activeModalWidget() != nullptr;
        nameWhileWorking = QFile::exists(written);
        Form1->close();
    });
    // Inside the program's loop, as a user meets it: closing the main form ends that loop.
    ExposedWatcher started(Form1, [] { QTest::mouseClick(Form1->Button1, Qt::LeftButton); });
    Application->Run();

    QVERIFY(started.Seen());
    QVERIFY(progress.Seen());
    QVERIFY(!blocked);
    QVERIFY(!nameWhileWorking); // the name is given only to a whole file
    QVERIFY(!QFile::exists(written));
    QVERIFY(!Form1->isVisible());
    QVERIFY(TApplicationInside::Terminated(*Application));
}

int main(int argc, char** argv)
{
    // What the file dialog remembers goes to a folder of the test's own.
    const OwnConfigFolder config;
    IgnoreWriteSignals(); // as the program does
    TApplication app(argc, argv);
    app.Initialize();
    // The dialog that the test drives is Qt's own, whatever the desktop offers.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TestPackerWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runpackwindow.moc"
