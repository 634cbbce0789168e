// One axis of the string grid without a widget: positions, hit tests, whole cells in view, the
// scroll range and dragging an edge.
#include "GridAxis.h"

#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// Expected columns hold plain ints, so -1 stands for an empty optional. No index or position on
// the axis is negative, so it can't be mistaken for a real answer.
constexpr int kNone = -1;

// Six indexes, one label, 9 pixels each (10 with the line): labels end at 10, index i of those
// in view from first starts at 10 + 10 * (i - first).
GridAxis Even()
{
    return GridAxis(6, 1, 9);
}

// Flattens an optional answer, so that one int column can expect either a number or "none".
int OrNone(std::optional<int> value)
{
    return value.value_or(kNone);
}

} // namespace

class TestGridAxis : public QObject {
    Q_OBJECT

private slots:
    void positions_data();
    void positions();
    void hitTests_data();
    void hitTests();
    void everyIndexInViewIsHitWhereItIs();
    void indexesOver_data();
    void indexesOver();
    void wholeInView_data();
    void wholeInView();
    void scrollRange_data();
    void scrollRange();
    void firstToShow_data();
    void firstToShow();
    void dragTo_data();
    void dragTo();
    void scaleKeepsLinesOnePixel_data();
    void scaleKeepsLinesOnePixel();
    void countChangesTakeLabelsAway();
    void refusesWhatCannotBe_data();
    void refusesWhatCannotBe();
};

void TestGridAxis::positions_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("position");
    QTest::newRow("label") << 3 << 0 << 0;
    QTest::newRow("first index right after the labels") << 1 << 1 << 10;
    QTest::newRow("scrolled: first in view right after the labels") << 3 << 3 << 10;
    QTest::newRow("scrolled away") << 3 << 2 << kNone;
    QTest::newRow("past the view still placed") << 1 << 5 << 50;
    QTest::newRow("before the axis") << 1 << -1 << kNone;
    QTest::newRow("after the axis") << 1 << 6 << kNone;
}

void TestGridAxis::positions()
{
    QFETCH(int, first);
    QFETCH(int, index);
    QFETCH(int, position);
    QCOMPARE(OrNone(Even().Position(index, first)), position);
}

void TestGridAxis::hitTests_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("index");
    QTest::newRow("before the start") << 1 << -1 << kNone;
    QTest::newRow("first pixel") << 1 << 0 << 0;
    QTest::newRow("a cell's line is its own") << 1 << 9 << 0;
    QTest::newRow("first pixel after a line") << 1 << 10 << 1;
    QTest::newRow("last pixel of the last index") << 1 << 59 << 5;
    QTest::newRow("past the last index") << 1 << 60 << kNone;
    QTest::newRow("scrolled: after the labels") << 3 << 10 << 3;
    QTest::newRow("scrolled: past the last index") << 3 << 40 << kNone;
}

void TestGridAxis::hitTests()
{
    QFETCH(int, first);
    QFETCH(int, pos);
    QFETCH(int, index);
    QCOMPARE(OrNone(Even().IndexAt(pos, first)), index);
}

void TestGridAxis::everyIndexInViewIsHitWhereItIs()
{
    const GridAxis axis = Even();
    for (int first = axis.Fixed(); first < axis.Count(); ++first) {
        for (int index = 0; index < axis.Count(); ++index) {
            const auto start = axis.Position(index, first);
            if (!start) {
                QVERIFY(index >= axis.Fixed() && index < first);
                continue;
            }
            QCOMPARE(OrNone(axis.IndexAt(*start, first)), index);
            QCOMPARE(OrNone(axis.IndexAt(*start + axis.Size(), first)), index);
            QVERIFY(axis.IndexAt(*start - 1, first) != index);
        }
    }
}

void TestGridAxis::indexesOver_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("indexes");
    QTest::newRow("whole view") << 1 << 0 << 59 << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("scrolled: labels, then from first") << 3 << 0 << 100 << QList<int>{0, 3, 4, 5};
    QTest::newRow("one line pixel") << 1 << 19 << 19 << QList<int>{1};
    QTest::newRow("across a line") << 1 << 19 << 20 << QList<int>{1, 2};
    QTest::newRow("past the last index") << 1 << 60 << 80 << QList<int>{};
}

void TestGridAxis::indexesOver()
{
    QFETCH(int, first);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, indexes);
    const std::vector<int> over = Even().IndexesOver(from, to, first);
    QCOMPARE(QList<int>(over.begin(), over.end()), indexes);
}

void TestGridAxis::wholeInView_data()
{
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("whole");
    QTest::newRow("exactly five") << 60 << 5;
    QTest::newRow("one pixel short of five") << 59 << 4;
    QTest::newRow("smaller than the labels: still one") << 5 << 1;
    QTest::newRow("past the last index: as if there were more") << 200 << 19;
    QTest::newRow("scrolled: as many, whatever the first index in view") << 60 << 5;
}

void TestGridAxis::wholeInView()
{
    QFETCH(int, extent);
    QFETCH(int, whole);
    QCOMPARE(Even().WholeInView(extent), whole);
}

void TestGridAxis::scrollRange_data()
{
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("page");
    QTest::newRow("all in view: no range") << 60 << 1 << 1 << 5;
    QTest::newRow("three whole: the last three at the end") << 40 << 1 << 3 << 3;
    QTest::newRow("none whole: the last index alone") << 15 << 1 << 5 << 1;
}

void TestGridAxis::scrollRange()
{
    QFETCH(int, extent);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, page);
    const GridAxis::ScrollRange range = Even().Range(extent);
    QCOMPARE(range.minimum, minimum);
    QCOMPARE(range.maximum, maximum);
    QCOMPARE(range.page, page);
}

void TestGridAxis::firstToShow_data()
{
    // In 40 pixels the axis shows three whole after the labels.
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("shown");
    QTest::newRow("already whole in view") << 40 << 1 << 3 << 1;
    QTest::newRow("one past the view: one on") << 40 << 1 << 4 << 2;
    QTest::newRow("the last: as far as it goes") << 40 << 1 << 5 << 3;
    QTest::newRow("before the view: it comes first") << 40 << 4 << 2 << 2;
    QTest::newRow("a label: the view stays") << 40 << 4 << 0 << 4;
}

void TestGridAxis::firstToShow()
{
    QFETCH(int, extent);
    QFETCH(int, first);
    QFETCH(int, index);
    QFETCH(int, shown);
    QCOMPARE(Even().FirstToShow(index, first, extent), shown);
}

void TestGridAxis::dragTo_data()
{
    // Even axis in 40 pixels: labels to 10, three whole indexes after them, to 40.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("direction");
    QTest::newRow("over the labels, nothing before") << 1 << 5 << 1 << 0;
    // The target stays on the first index in view, never on a label. Direction -1 says that there
    // is more to scroll to before it.
    QTest::newRow("over the labels, more before") << 2 << 5 << 2 << -1;
    QTest::newRow("before the start, more before") << 2 << -3 << 2 << -1;
    QTest::newRow("over an index") << 1 << 25 << 2 << 0;
    QTest::newRow("past the last whole one, more after") << 1 << 40 << 3 << 1;
    // From first 3 the last whole index is 5, the end of the axis, so the direction is 0 though
    // the pointer is past the view.
    QTest::newRow("past the last whole one, nothing after") << 3 << 40 << 5 << 0;
    QTest::newRow("far past the view") << 1 << 500 << 3 << 1;
}

void TestGridAxis::dragTo()
{
    QFETCH(int, first);
    QFETCH(int, pos);
    QFETCH(int, target);
    QFETCH(int, direction);
    const GridAxis::DragStep step = Even().DragTo(pos, first, 40);
    QCOMPARE(OrNone(step.target), target);
    QCOMPARE(step.direction, direction);
}

void TestGridAxis::scaleKeepsLinesOnePixel_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<int>("scaled");
    // The size and its line are scaled together and the line taken off again: 41 * 3 / 2 = 61.5,
    // rounded to 62, less 1 is 61. Scaling 40 alone would give 60.
    QTest::newRow("40 at 3/2: pitch 41 to 62") << 40 << 3 << 2 << 61;
    QTest::newRow("22 at 17/13: pitch 23 to 30") << 22 << 17 << 13 << 29;
    // The pitch of 2 becomes 2/3 and rounds to 1, which would leave nothing beside the line, so
    // the size is held at 1.
    QTest::newRow("1 at 1/3: never below 1") << 1 << 1 << 3 << 1;
}

void TestGridAxis::scaleKeepsLinesOnePixel()
{
    QFETCH(int, size);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(int, scaled);
    GridAxis axis(3, 1, size);
    axis.Scale(numerator, denominator);
    QCOMPARE(axis.Size(), scaled);
}

void TestGridAxis::countChangesTakeLabelsAway()
{
    GridAxis axis(6, 3, 9);
    axis.SetCount(2);
    QCOMPARE(axis.Fixed(), 1);
    axis.SetCount(6);
    QCOMPARE(axis.Fixed(), 1);
}

void TestGridAxis::refusesWhatCannotBe_data()
{
    QTest::addColumn<std::function<void(GridAxis&)>>("change");
    QTest::newRow("no indexes") << std::function<void(GridAxis&)>([](GridAxis& a) { a.SetCount(0); });
    QTest::newRow("labels only") << std::function<void(GridAxis&)>([](GridAxis& a) { a.SetFixed(6); });
    QTest::newRow("negative labels") << std::function<void(GridAxis&)>([](GridAxis& a) { a.SetFixed(-1); });
    QTest::newRow("an empty size") << std::function<void(GridAxis&)>([](GridAxis& a) { a.SetSize(0); });
    QTest::newRow("zero scale") << std::function<void(GridAxis&)>([](GridAxis& a) { a.Scale(0, 1); });
}

void TestGridAxis::refusesWhatCannotBe()
{
    QFETCH(std::function<void(GridAxis&)>, change);
    GridAxis axis = Even();
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, change(axis));
    QCOMPARE(axis.Count(), 6);
    QCOMPARE(axis.Fixed(), 1);
    QCOMPARE(axis.Size(), 9);
}

// GridAxis needs neither an event loop nor a screen, so the test runs without an application
// object.
QTEST_APPLESS_MAIN(TestGridAxis)

#include "tst_gridaxis.moc"
