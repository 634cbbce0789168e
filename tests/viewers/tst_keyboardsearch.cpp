// Typing to find a cell, apart from any grid: which cell each typed text ends on.
#include "KeyboardSearch.h"

#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

// Three cells to a row, in reading order. Two or more digits name the cell that holds exactly
// them, as a code names its cell; any other text finds the cells that begin with it.
const QStringList kCells{"jablko", "hruska", "jahoda", "Jablko", "jablko", "12", "7", "77"};
constexpr int kColumns = 3;

bool NamesOneCell(const QString& typed)
{
    return typed.size() >= 2 && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
}

std::optional<QPoint> FindCell(const QString& typed, QPoint start)
{
    const auto count = static_cast<int>(kCells.size());
    const int first = start.y() * kColumns + start.x();
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        const QString& text = kCells[index];
        if (NamesOneCell(typed) ? text == typed : text.startsWith(typed)) {
            return QPoint(index % kColumns, index / kColumns);
        }
    }
    return std::nullopt;
}

} // namespace

class TestKeyboardSearch : public QObject {
    Q_OBJECT

private slots:
    void typedTextEndsOnACell_data();
    void typedTextEndsOnACell();
    void keysToSearchBy_data();
    void keysToSearchBy();
};

void TestKeyboardSearch::typedTextEndsOnACell_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("current");
    QTest::newRow("the current cell begins with it") << "ja" << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("more letters: the next cell that begins with them") << "jah" << QPoint(0, 0) << QPoint(2, 0);
    QTest::newRow("from the current cell on, round to the top") << "h" << QPoint(2, 1) << QPoint(1, 0);
    QTest::newRow("letter case counts") << "J" << QPoint(0, 0) << QPoint(0, 1);
    QTest::newRow("the same key again steps on") << "jj" << QPoint(0, 0) << QPoint(2, 0);
    QTest::newRow("... past the end of a row") << "jjj" << QPoint(0, 0) << QPoint(1, 1);
    QTest::newRow("... and round to the top") << "jjjj" << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("a text that no cell begins with stays where it got") << "jx" << QPoint(1, 0) << QPoint(2, 0);
    QTest::newRow("one digit: a cell that begins with it") << "7" << QPoint(0, 0) << QPoint(0, 2);
    QTest::newRow("digits that name a cell") << "77" << QPoint(0, 0) << QPoint(1, 2);
    QTest::newRow("digits that name a cell only as a whole") << "12" << QPoint(0, 0) << QPoint(2, 1);
    QTest::newRow("digits that name none: back where the typing began") << "125" << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("a repeated digit that names none: no stepping") << "777" << QPoint(1, 0) << QPoint(1, 0);
    QTest::newRow("more keys after a name of none: still there") << "125j" << QPoint(1, 0) << QPoint(1, 0);
}

void TestKeyboardSearch::typedTextEndsOnACell()
{
    QFETCH(QString, typed);
    QFETCH(QPoint, start);
    QFETCH(QPoint, current);
    KeyboardSearch search(&FindCell, &NamesOneCell);
    QPoint at = start;
    for (const QChar key : typed) {
        at = search.Type(key, at).value_or(at);
    }
    QCOMPARE(at, current);
}

void TestKeyboardSearch::keysToSearchBy_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("searches");
    QTest::newRow("a letter") << int(Qt::Key_J) << int(Qt::NoModifier) << "j" << true;
    QTest::newRow("a capital") << int(Qt::Key_J) << int(Qt::ShiftModifier) << "J" << true;
    QTest::newRow("a letter of no key of its own") << 0 << int(Qt::NoModifier) << "é" << true;
    QTest::newRow("a space") << int(Qt::Key_Space) << int(Qt::NoModifier) << " " << true;
    QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << "\t" << false;
    QTest::newRow("a key that types nothing") << int(Qt::Key_F2) << int(Qt::NoModifier) << "" << false;
    QTest::newRow("with Ctrl") << int(Qt::Key_J) << int(Qt::ControlModifier) << "j" << false;
    QTest::newRow("with Alt") << int(Qt::Key_J) << int(Qt::AltModifier) << "j" << false;
}

void TestKeyboardSearch::keysToSearchBy()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, searches);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(KeyboardSearch::Searches(event), searches);
}

QTEST_MAIN(TestKeyboardSearch)

#include "tst_keyboardsearch.moc"
