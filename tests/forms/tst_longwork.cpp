// Long work that a form runs off its thread: what comes back to the window's thread, the progress
// window, and how a stop, a close and a signal end it.
#include "EAbort.h"
#include "ModalWatcher.h"
#include "Scaled.h"
#include "TForm.h"
#include "TProgressWindow.h"
#include "TStopSignals.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontMetrics>
#include <QJsonObject>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

// How the tests' work ends when it was asked to stop, as a program's codec would.
struct Stopped {};

// Work that has done part of a known total and then waits, without time passing in a loop,
// until it is asked to stop; a stop that never comes fails the test instead of hanging it.
void WaitForStop(TLongWork& work, std::int64_t done, std::int64_t total)
{
    work.Progress(done, total);
    const QDeadlineTimer deadline(10000);
    pollfd wake{work.StopDescriptor(), POLLIN, 0};
    while (!work.StopRequested()) {
        if (deadline.hasExpired()) {
            throw std::runtime_error("The work was never asked to stop");
        }
        (void)::poll(&wake, 1, static_cast<int>(deadline.remainingTime()));
    }
}

volatile std::sig_atomic_t hangupsSeen = 0;

void CountHangup(int)
{
    hangupsSeen = hangupsSeen + 1;
}

// What the progress window shows in its first frame, with the work's total reported just as the
// window shows: by then its last update, a tick before, knew none. Read as the showing ends
// (ShowToParent follows Show within the same call), before any later update could mend it.
class FirstProgressFrame : public QObject {
public:
    explicit FirstProgressFrame(std::function<void()> atShow)
        : atShow_(std::move(atShow))
    {
        qApp->installEventFilter(this);
    }
    ~FirstProgressFrame() override { qApp->removeEventFilter(this); }

    const std::optional<QString>& Label() const { return label_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QProgressDialog*>(watched);
        if (dialog && event->type() == QEvent::Show) {
            atShow_();
        } else if (dialog && event->type() == QEvent::ShowToParent && !label_) {
            label_ = dialog->labelText();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> atShow_;
    std::optional<QString> label_;
};

} // namespace

class TestLongWork : public QObject {
    Q_OBJECT

private slots:
    void resultComesBackFromAnotherThread();
    void failureIsRaisedOnTheWindowsThread();
    void progressWindowShowsShareAndSizesInCzech_data();
    void progressWindowShowsShareAndSizesInCzech();
    void progressWindowsFirstFrameShowsTheTotal();
    void sizesInCzechPluralForms_data();
    void sizesInCzechPluralForms();
    void progressWindowTakesTheFormsScale_data();
    void progressWindowTakesTheFormsScale();
    void cancelTurnsTheWorksStopIntoAbort();
    void failureAfterCancelEndsAsStopped();
    void workRefusedWhileAnotherFormsWorkRuns();
    void closeWaitsForWorkSlowToStop();
    void signalAfterTheLoopReachesThePreviousAction();
    void signalIgnoredAtStartStaysIgnored_data();
    void signalIgnoredAtStartStaysIgnored();
};

void TestLongWork::resultComesBackFromAnotherThread()
{
    TForm form;
    std::thread::id workThread;
    const int result = form.RunLongWork<Stopped>([&](TLongWork&) {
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
                             form.RunLongWork<Stopped>([](TLongWork&) { throw std::out_of_range("no such block"); }));
    // The form takes work again afterwards.
    QCOMPARE(form.RunLongWork<Stopped>([](TLongWork&) { return 1; }), 1);
}

void TestLongWork::progressWindowShowsShareAndSizesInCzech_data()
{
    QTest::addColumn<bool>("reportsAtOnce");
    QTest::newRow("total known from the start") << true;
    // The window's first updates then find no total and make the bar busy.
    QTest::newRow("total known only after the first updates") << false;
}

void TestLongWork::progressWindowShowsShareAndSizesInCzech()
{
    QFETCH(bool, reportsAtOnce);
    TForm form;
    form.setWindowTitle(QStringLiteral("Komprese dat"));
    form.show();
    std::promise<void> report;
    if (reportsAtOnce) {
        report.set_value();
    }
    QString label;
    QString share;
    QString title;
    int maximum = -1;
    ModalWatcher<QProgressDialog> watcher([&](QProgressDialog* dialog) {
        if (!reportsAtOnce) {
            report.set_value();
        }
        QTRY_VERIFY(dialog->labelText().contains(QStringLiteral(" z ")));
        label = dialog->labelText();
        share = dialog->findChild<QProgressBar*>()->text();
        title = dialog->windowTitle();
        maximum = dialog->maximum();
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    const std::int64_t gib = std::int64_t(1) << 30;
    form.RunLongWork<Stopped>([&](TLongWork& work) {
        if (report.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
            WaitForStop(work, gib, gib * 5 / 2);
        }
    });
    QVERIFY(watcher.Seen());
    QCOMPARE(label, QStringLiteral("1,0 GiB z 2,5 GiB"));
    QCOMPARE(share, QStringLiteral("40%"));
    QVERIFY(maximum > 0);
    QCOMPARE(title, QStringLiteral("Komprese dat"));
}

void TestLongWork::progressWindowsFirstFrameShowsTheTotal()
{
    TForm form;
    form.show();
    const std::int64_t gib = std::int64_t(1) << 30;
    std::atomic<TLongWork*> running = nullptr;
    bool reported = false;
    FirstProgressFrame frame([&] {
        if (TLongWork* work = running.load()) {
            work->Progress(gib, gib * 5 / 2);
            reported = true;
        }
    });
    ModalWatcher<QProgressDialog> watcher([&](QProgressDialog* dialog) {
        QTRY_VERIFY(frame.Label().has_value());
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    form.RunLongWork<Stopped>([&](TLongWork& work) {
        running = &work;
        WaitForStop(work, 0, -1);
    });
    QVERIFY(watcher.Seen());
    QVERIFY(reported);
    QCOMPARE(frame.Label(), std::optional(QStringLiteral("1,0 GiB z 2,5 GiB")));
}

void TestLongWork::sizesInCzechPluralForms_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    const QString space = QString(QChar(0xA0)); // between a number's thousands
    QTest::newRow("nothing yet") << qint64(0) << "0 bajtů";
    QTest::newRow("one") << qint64(1) << "1 bajt";
    QTest::newRow("two") << qint64(2) << "2 bajty";
    QTest::newRow("four") << qint64(4) << "4 bajty";
    QTest::newRow("five") << qint64(5) << "5 bajtů";
    QTest::newRow("seventy") << qint64(70) << "70 bajtů";
    QTest::newRow("just below a kibibyte") << qint64(1023) << "1" + space + "023 bajtů";
    QTest::newRow("a kibibyte") << qint64(1024) << "1,0 KiB";
    QTest::newRow("two and a half gibibytes") << (qint64(5) << 29) << "2,5 GiB";
}

void TestLongWork::sizesInCzechPluralForms()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(TProgressWindow::SizeText(bytes), text);
}

void TestLongWork::progressWindowTakesTheFormsScale_data()
{
    AddDpiRows();
}

// Qt's dialog would keep its 96-dpi width and the application's font, and cut the form's title.
void TestLongWork::progressWindowTakesTheFormsScale()
{
    QFETCH(double, dpi);
    TForm form;
    form.ApplyDesign(QJsonObject{{"Name", "Form1"},
                                 {"Caption", "Komprese dat"},
                                 {"Left", 0},
                                 {"Top", 0},
                                 {"Width", 323},
                                 {"Height", 144},
                                 {"Font", QJsonObject{{"Name", "MS Sans Serif"}, {"Height", 11}}}},
                     dpi);
    form.show();
    const int textHeight = DesignTextHeightAt(dpi);
    int fontHeight = -1;
    int width = -1;
    QString barName;
    ModalWatcher<QProgressDialog> watcher([&](QProgressDialog* dialog) {
        fontHeight = QFontMetrics(dialog->font()).height();
        width = dialog->width();
        barName = QAccessible::queryAccessibleInterface(dialog->findChild<QProgressBar*>())->text(QAccessible::Name);
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    form.RunLongWork<Stopped>([](TLongWork& work) { WaitForStop(work, 0, 100); });
    QVERIFY(watcher.Seen());
    QCOMPARE(fontHeight, textHeight);
    QVERIFY2(width >= Scaled(TProgressWindow::kDesignWidth, textHeight), qPrintable(QString::number(width)));
    QCOMPARE(barName, QStringLiteral("Průběh"));
}

void TestLongWork::cancelTurnsTheWorksStopIntoAbort()
{
    TForm form;
    form.show();
    ModalWatcher<QProgressDialog> watcher(
        [](QProgressDialog* dialog) { QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton); });
    QVERIFY_THROWS_EXCEPTION(EAbort, form.RunLongWork<Stopped>([](TLongWork& work) {
        WaitForStop(work, 1, -1);
        throw Stopped();
    }));
    QVERIFY(watcher.Seen());
}

// A write that fails once the user has pressed Cancel ends the work as stopped all the same: the
// user asked for it to end, and nothing is left to show.
void TestLongWork::failureAfterCancelEndsAsStopped()
{
    TForm form;
    form.show();
    ModalWatcher<QProgressDialog> watcher(
        [](QProgressDialog* dialog) { QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton); });
    QVERIFY_THROWS_EXCEPTION(EAbort, form.RunLongWork<Stopped>([](TLongWork& work) {
        WaitForStop(work, 1, -1);
        throw std::runtime_error("Disk full.");
    }));
    QVERIFY(watcher.Seen());
}

// The stop signals are taken by one form's work at a time; another form's work is refused before
// it starts, and the program goes on.
void TestLongWork::workRefusedWhileAnotherFormsWorkRuns()
{
    TForm first;
    TForm second;
    first.show();
    bool refused = false;
    bool ran = false;
    QTimer::singleShot(0, &first, [&] {
        try {
            second.RunLongWork<Stopped>([&](TLongWork&) { ran = true; });
        } catch (const std::logic_error&) {
            refused = true;
        }
        first.close();
    });
    QVERIFY_THROWS_EXCEPTION(EAbort, first.RunLongWork<Stopped>([](TLongWork& work) { WaitForStop(work, 0, -1); }));
    QVERIFY(refused);
    QVERIFY(!ran);
    QCOMPARE(second.RunLongWork<Stopped>([](TLongWork&) { return 2; }), 2);
}

// Closing the form while the work's last write blocks for longer than a second (a slow stick or
// share): the window goes at once, and the work still gets to remove what it half made.
void TestLongWork::closeWaitsForWorkSlowToStop()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString fragment = folder.filePath(QStringLiteral("target.part"));
    TForm form;
    form.show();
    bool goneAtOnce = false;
    ModalWatcher<QProgressDialog> watcher([&](QProgressDialog* dialog) {
        form.close();
        goneAtOnce = !form.isVisible() && !dialog->isVisible();
    });
    QVERIFY_THROWS_EXCEPTION(EAbort, form.RunLongWork<Stopped>([&](TLongWork& work) {
        QFile file(fragment);
        if (!file.open(QIODevice::WriteOnly)) {
            throw std::runtime_error("No fragment");
        }
        WaitForStop(work, 0, -1);
        // The write under way when the stop came, blocking as a slow device does.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        file.remove();
        throw Stopped();
    }));
    QVERIFY(watcher.Seen());
    QVERIFY(goneAtOnce);
    QVERIFY(!QFile::exists(fragment));
    QVERIFY(!form.isVisible());
}

// A signal that comes when the loop no longer looks is raised again for the action it replaced.
void TestLongWork::signalAfterTheLoopReachesThePreviousAction()
{
    struct sigaction count {};
    count.sa_handler = &CountHangup;
    sigemptyset(&count.sa_mask);
    struct sigaction before {};
    QCOMPARE(::sigaction(SIGHUP, &count, &before), 0);
    hangupsSeen = 0;
    {
        StopFlag flag;
        const TStopSignals stopSignals(flag);
        QCOMPARE(::raise(SIGHUP), 0);
        QCOMPARE(int(hangupsSeen), 0);
    }
    const int seen = hangupsSeen;
    ::sigaction(SIGHUP, &before, nullptr);
    QCOMPARE(seen, 1);
}

void TestLongWork::signalIgnoredAtStartStaysIgnored_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGHUP (nohup)") << SIGHUP;
    QTest::newRow("SIGINT (a background job)") << SIGINT;
}

// The one whose signal it is: the shell that started the program in the background, or nohup.
void TestLongWork::signalIgnoredAtStartStaysIgnored()
{
    QFETCH(int, signal);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before {};
    QCOMPARE(::sigaction(signal, &ignore, &before), 0);
    struct sigaction during {};
    bool received = false;
    {
        StopFlag flag;
        TStopSignals stopSignals(flag);
        connect(&stopSignals, &TStopSignals::Received, [&] { received = true; });
        ::sigaction(signal, nullptr, &during);
        QCOMPARE(::raise(signal), 0);
        QCoreApplication::processEvents();
    }
    struct sigaction after {};
    ::sigaction(signal, nullptr, &after);
    ::sigaction(signal, &before, nullptr);
    QVERIFY(during.sa_handler == SIG_IGN);
    QVERIFY(after.sa_handler == SIG_IGN);
    QVERIFY(!received);
}

QTEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
