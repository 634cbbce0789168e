#include "Bytes.h"
#include "DesignLoader.h"
#include "Files.h"
#include "Komprim_Unit.h"
#include "LargeOffscreenScreen.h"
#include "ModalWatcher.h"
#include "OwnConfigFolder.h"
#include "PressKeys.h"
#include "Scaled.h"
#include "ScratchDir.h"
#include "TApplication.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <functional>

namespace {
constexpr double kScreenDpi = 144;

// What a test reads off the open dialog.
struct DialogLook {
    QRect place; // the frame's
    QSize size; // inside the frame
    int fontPixels = 0;
    // Per column of the details view past the name: its width, and the widest text it shows
    // with the item's margins.
    QList<int> columns;
    QList<int> needed;
};

QJsonObject Design()
{
    return DesignLoader::Read(QStringLiteral(":/TFORM1"));
}

// The screen that the file dialog's own Open and Cancel fall off when the dialog is left as large as
// Qt makes it: smaller than the dialog at 96 dpi.
QScreen* SmallScreen()
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().height() < 450) {
            return screen;
        }
    }
    return nullptr;
}
} // namespace

// Qt's own file dialog (the one used where the desktop offers none) over the packer's window, on
// a screen of 144 dpi: it takes the form's scale as the window does, so that its columns hold
// their texts whole, and opens centred over the window, whole on a screen smaller than itself.
class TestFileDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dialogTakesFormScale_data();
    void dialogTakesFormScale();
    void dialogOpensCentredOverWindow();
    void dialogStaysOnScreenWhenWindowIsAtItsEdge();
    void dialogFitsSmallScreenAfterSubfolderVisit_data();
    void dialogFitsSmallScreenAfterSubfolderVisit();

private:
    // A form as the design comes out at dpi, shown in the middle of the screen (the first one unless
    // told another).
    static void MakeForm(double dpi, QScreen* screen = nullptr);
    // Opens the dialog by the first "procházet" button, at a file of a few kilobytes, and reads it.
    DialogLook OpenDialog();

    ScratchDir folder_;
};

void TestFileDialog::init()
{
    // What an earlier function's dialog remembered would change this one's.
    OwnConfigFolder::Forget();
}

void TestFileDialog::cleanup()
{
    delete Form1;
    Form1 = nullptr;
}

void TestFileDialog::MakeForm(double dpi, QScreen* screen)
{
    delete Form1;
    Form1 = new TForm1();
    if (screen) {
        Form1->setScreen(screen);
    }
    Form1->ApplyDesign(Design(), dpi);
    QRect place(QPoint(0, 0), Form1->frameGeometry().size());
    place.moveCenter(Form1->screen()->availableGeometry().center());
    Form1->move(place.topLeft());
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

DialogLook TestFileDialog::OpenDialog()
{
    const std::string file = folder_ / "picked.bin";
    WriteBytes(file, Repeated(5000, 'x'));
    Form1->OpenDialog1->SetFileName(QString::fromStdString(file));
    DialogLook look;
    ModalWatcher<QFileDialog> watcher([&](QFileDialog* dialog) {
        look.place = dialog->frameGeometry();
        look.size = dialog->size();
        look.fontPixels = QFontInfo(dialog->font()).pixelSize();
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        // The folder's listing comes in the background.
        QModelIndex picked;
        const auto listed = [&] {
            const QAbstractItemModel* model = details ? details->model() : nullptr;
            for (int row = 0; model && row < model->rowCount(details->rootIndex()); ++row) {
                const QModelIndex name = model->index(row, 0, details->rootIndex());
                if (name.data().toString() == "picked.bin" && !name.siblingAtColumn(3).data().toString().isEmpty()) {
                    picked = name;
                    return true;
                }
            }
            return false;
        };
        if (QTest::qWaitFor(listed)) {
            const int margins = 2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1);
            for (int column = 1; column < 4; ++column) {
                look.columns.append(details->header()->sectionSize(column));
                look.needed.append(
                    details->fontMetrics().horizontalAdvance(picked.siblingAtColumn(column).data().toString()) +
                    margins);
            }
        }
        dialog->reject();
    });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    [&] {
        QVERIFY(watcher.Seen());
        QVERIFY2(!look.columns.isEmpty(), "the dialog never listed the picked file");
    }();
    return look;
}

void TestFileDialog::dialogTakesFormScale_data()
{
    QTest::addColumn<double>("dpi");
    for (const double dpi : {120.0, 144.0, 192.0}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 dpi").arg(dpi))) << dpi;
    }
}

// Measured against the dialog over a form at the design's 96 dpi, on the same screen.
void TestFileDialog::dialogTakesFormScale()
{
    QFETCH(double, dpi);
    QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), kScreenDpi);
    MakeForm(96);
    QVERIFY(Form1->Scale().IsIdentity());
    const DialogLook design = OpenDialog();
    QVERIFY(!QTest::currentTestFailed());

    MakeForm(dpi);
    const int textHeight = Form1->Scale().TextHeight();
    QCOMPARE(textHeight, DesignTextHeightAt(dpi));
    const DialogLook look = OpenDialog();
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(look.fontPixels, Scaled(design.fontPixels, textHeight));
    QCOMPARE(look.size, QSize(Scaled(design.size.width(), textHeight), Scaled(design.size.height(), textHeight)));
    // The size and the date whole in their columns, as Qt's own dialog has them at 96 dpi; the
    // kind, which Qt sizes for a short one, at least grown with the rest.
    for (const int column : {0, 2}) {
        QVERIFY2(look.columns[column] >= look.needed[column], qPrintable(QStringLiteral("column %1: %2 < %3")
                                                                             .arg(column + 1)
                                                                             .arg(look.columns[column])
                                                                             .arg(look.needed[column])));
    }
    QVERIFY(look.columns[1] > design.columns[1]);
}

void TestFileDialog::dialogOpensCentredOverWindow()
{
    MakeForm(kScreenDpi);
    const DialogLook look = OpenDialog();
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(look.place.center(), Form1->frameGeometry().center());
}

void TestFileDialog::dialogStaysOnScreenWhenWindowIsAtItsEdge()
{
    MakeForm(kScreenDpi);
    const QRect screen = Form1->screen()->availableGeometry();
    Form1->move(screen.topLeft());
    const DialogLook look = OpenDialog();
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(look.place.topLeft(), screen.topLeft());
}

void TestFileDialog::dialogFitsSmallScreenAfterSubfolderVisit_data()
{
    QTest::addColumn<double>("dpi");
    QTest::newRow("96 dpi") << 96.0;
    QTest::newRow("144 dpi") << 144.0;
}

// The user goes into a subfolder at 96 dpi and leaves with Esc; Qt remembers it (in the test's own
// configuration folder). The next dialog, over a form on a screen smaller than Qt's size for it,
// is cut to the screen's available area, with its Open and Cancel on the screen.
void TestFileDialog::dialogFitsSmallScreenAfterSubfolderVisit()
{
    QFETCH(double, dpi);
    QScreen* small = SmallScreen();
    QVERIFY(small);
    const std::string subfolder = folder_ / "podslozka";
    std::filesystem::create_directories(subfolder);
    MakeForm(96);
    Form1->OpenDialog1->SetFileName(QString::fromStdString(folder_ / "picked.bin"));
    ModalWatcher<QFileDialog> visit([&](QFileDialog* dialog) {
        dialog->setDirectory(QString::fromStdString(subfolder));
        PressKeys(dialog, {Qt::Key_Escape});
    });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QVERIFY(visit.Seen());

    MakeForm(dpi, small);
    QCOMPARE(Form1->screen(), small);
    QString folder;
    QRect place;
    QList<QRect> buttons;
    ModalWatcher<QFileDialog> watcher([&](QFileDialog* dialog) {
        folder = dialog->directory().absolutePath();
        place = dialog->frameGeometry();
        for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons()) {
            buttons.append(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
        }
        dialog->reject();
    });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QVERIFY(watcher.Seen());
    QCOMPARE(folder, QString::fromStdString(subfolder));
    const QRect available = small->availableGeometry();
    QVERIFY2(
        available.contains(place),
        qPrintable(
            QStringLiteral("%1 x %2 at %3, %4").arg(place.width()).arg(place.height()).arg(place.x()).arg(place.y())));
    QCOMPARE(buttons.size(), 2);
    for (const QRect& button : buttons) {
        QVERIFY(available.contains(button));
    }
}

int main(int argc, char** argv)
{
    // What the dialog remembers goes to a folder of the test's own.
    const OwnConfigFolder config;
    // Qt takes the forced resolution for the screen's; the forms scale themselves from it.
    qputenv("QT_FONT_DPI", QByteArray::number(kScreenDpi));
    // The large screen, and beside it a small one.
    UseLargeOffscreenScreen(OFFSCREEN_WITH_SMALL_SCREEN);
    TApplication app(argc, argv);
    app.Initialize();
    // Not told to use Qt's own dialog: the offscreen platform offers none of its own, so Qt's is
    // shown as where a desktop offers none, made when it is shown.
    TestFileDialog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filedialog.moc"
