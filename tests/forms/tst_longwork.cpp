// Long work that a form runs off its thread: what comes back to the window's thread, and the
// progress window for a source of known size.
#include "EAbort.h"
#include "ModalWatcher.h"
#include "TForm.h"
#include "TProgressWindow.h"

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <poll.h>

#include <stdexcept>
#include <thread>

namespace {

// Work that has done part of a known total and then waits, without time passing in a loop,
// until it is asked to stop.
void WaitForStop(TLongWork& work, std::int64_t done, std::int64_t total)
{
    work.Report(done, total);
    pollfd wake{work.StopDescriptor(), POLLIN, 0};
    while (!work.StopRequested()) {
        (void)::poll(&wake, 1, -1);
    }
}

} // namespace

class TestLongWork : public QObject {
    Q_OBJECT

private slots:
    void resultComesBackFromAnotherThread();
    void failureIsRaisedOnTheWindowsThread();
    void progressWindowShowsShareAndSizesInCzech();
    void cancelTurnsTheWorksExceptionIntoAbort();
};

void TestLongWork::resultComesBackFromAnotherThread()
{
    TForm form;
    std::thread::id workThread;
    const int result = form.RunLongWork([&](TLongWork&) {
        workThread = std::this_thread::get_id();
        return 42;
    });
    QCOMPARE(result, 42);
    QVERIFY(workThread != std::this_thread::get_id());
}

void TestLongWork::failureIsRaisedOnTheWindowsThread()
{
    TForm form;
    QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                             form.RunLongWork([](TLongWork&) { throw std::out_of_range("no such block"); }));
    // The form takes work again afterwards.
    QCOMPARE(form.RunLongWork([](TLongWork&) { return 1; }), 1);
}

void TestLongWork::progressWindowShowsShareAndSizesInCzech()
{
    TForm form;
    form.setWindowTitle(QStringLiteral("Komprese dat"));
    form.show();
    QString label;
    QString share;
    QString title;
    ModalWatcher<QProgressDialog> watcher([&](QProgressDialog* dialog) {
        QTRY_VERIFY(!dialog->labelText().isEmpty());
        label = dialog->labelText();
        share = dialog->findChild<QProgressBar*>()->text();
        title = dialog->windowTitle();
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    const std::int64_t gib = std::int64_t(1) << 30;
    form.RunLongWork([&](TLongWork& work) { WaitForStop(work, gib, gib * 5 / 2); });
    QVERIFY(watcher.Seen());
    QCOMPARE(label, QStringLiteral("1,0 GiB z 2,5 GiB"));
    QCOMPARE(share, QStringLiteral("40%"));
    QCOMPARE(title, QStringLiteral("Komprese dat"));
}

void TestLongWork::cancelTurnsTheWorksExceptionIntoAbort()
{
    TForm form;
    form.show();
    ModalWatcher<QProgressDialog> watcher(
        [](QProgressDialog* dialog) { QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton); });
    QVERIFY_THROWS_EXCEPTION(EAbort, form.RunLongWork([](TLongWork& work) {
        WaitForStop(work, 1, -1);
        throw std::runtime_error("stopped");
    }));
    QVERIFY(watcher.Seen());
}

QTEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
