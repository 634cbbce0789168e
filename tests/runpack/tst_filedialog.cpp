#include "Bytes.h"
#include "DesignLoader.h"
#include "Files.h"
#include "Komprim_Unit.h"
#include "LargeOffscreenScreen.h"
#include "ModalWatcher.h"
#include "Scaled.h"
#include "ScratchDir.h"
#include "TApplication.h"

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTreeView>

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
} // namespace

// Qt's own file dialog (the one used where the desktop offers none) over the packer's window, on
// a screen of 144 dpi: it takes the form's scale as the window does, so that its columns hold
// their texts whole, and opens centred over the window.
class TestFileDialog : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void dialogTakesFormScale_data();
    void dialogTakesFormScale();
    void dialogOpensCentredOverWindow();
    void dialogStaysOnScreenWhenWindowIsAtItsEdge();

private:
    // A form as the design comes out at dpi, shown in the middle of the screen.
    static void MakeForm(double dpi);
    // Opens the dialog by the first "procházet" button, at a file of a few kilobytes, and reads it.
    DialogLook OpenDialog();

    ScratchDir folder_;
};

void TestFileDialog::cleanup()
{
    delete Form1;
    Form1 = nullptr;
}

void TestFileDialog::MakeForm(double dpi)
{
    delete Form1;
    Form1 = new TForm1();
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

int main(int argc, char** argv)
{
    // Qt takes the forced resolution for the screen's; the forms scale themselves from it.
    qputenv("QT_FONT_DPI", QByteArray::number(kScreenDpi));
    UseLargeOffscreenScreen();
    TApplication app(argc, argv);
    app.Initialize();
    // Not told to use Qt's own dialog: the offscreen platform offers none of its own, so Qt's is
    // shown as where a desktop offers none, made when it is shown.
    TestFileDialog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filedialog.moc"
