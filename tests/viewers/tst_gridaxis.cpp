// One axis of the string grid without a widget: positions, hit tests, whole cells in view, the
// scroll range and dragging an edge, for even sizes and for indexes with sizes of their own.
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

// Six indexes, two labels; label 1 is 4 pixels (5 with its line) and index 3 is 19 (20), so the
// labels end at 15 and, from first 2, the indexes start at 15, 25, 45 and 55.
GridAxis Uneven()
{
    GridAxis axis(6, 2, 9);
    axis.SetSize(1, 4);
    axis.SetSize(3, 19);
    return axis;
}

// Picks the axis that a data row names. Any name but "even" gives the uneven axis, so a misspelt
// name raises no error of its own: the row just runs against other sizes.
GridAxis Made(const QString& name)
{
    return name == QLatin1String("even") ? Even() : Uneven();
}

// Flattens an optional answer, so that one int column can expect either a number or "none".
int OrNone(std::optional<int> value)
{
    return value.value_or(kNone);
}

} // namespace

// Qt Test runs a _data slot first and then the slot of the same name once per row. Each run builds
// its own axis, so changes made in one never reach another.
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
    void countChangesTakeLabelsAndSizesAway();
    void refusesWhatCannotBe_data();
    void refusesWhatCannotBe();
};

void TestGridAxis::positions_data()
{
    QTest::addColumn<QString>("axis");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("position");
    QTest::newRow("label") << "even" << 3 << 0 << 0;
    QTest::newRow("first index right after the labels") << "even" << 1 << 1 << 10;
    QTest::newRow("scrolled: first in view right after the labels") << "even" << 3 << 3 << 10;
    // Index 2 lies between the one label and first 3: it is neither fixed nor in view, so it has
    // no position.
    QTest::newRow("scrolled away") << "even" << 3 << 2 << kNone;
    // Position takes no extent and so can't tell where the view ends: 10 + 10 * (5 - 1) = 50
    // whatever the widget's size.
    QTest::newRow("past the view still placed") << "even" << 1 << 5 << 50;
    QTest::newRow("before the axis") << "even" << 1 << -1 << kNone;
    QTest::newRow("after the axis") << "even" << 1 << 6 << kNone;
    QTest::newRow("narrow label after a label") << "uneven" << 2 << 1 << 10;
    QTest::newRow("wide index after the labels") << "uneven" << 2 << 3 << 25;
    // 15 for the labels, 10 for index 2 and 20 for index 3 make 45.
    QTest::newRow("after the wide index") << "uneven" << 2 << 4 << 45;
    // From first 4 the 20 pixels of index 3 drop out of the sum: 15 for the labels and 10 for
    // index 4 make 25.
    QTest::newRow("wide index scrolled away") << "uneven" << 4 << 5 << 25;
}

void TestGridAxis::positions()
{
    QFETCH(QString, axis);
    QFETCH(int, first);
    QFETCH(int, index);
    QFETCH(int, position);
    QCOMPARE(OrNone(Made(axis).Position(index, first)), position);
}

void TestGridAxis::hitTests_data()
{
    QTest::addColumn<QString>("axis");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("index");
    QTest::newRow("before the start") << "even" << 1 << -1 << kNone;
    QTest::newRow("first pixel") << "even" << 1 << 0 << 0;
    // Index 0 covers pixels 0 to 8 and its line is pixel 9. A hit on a line goes to the cell
    // before it.
    QTest::newRow("a cell's line is its own") << "even" << 1 << 9 << 0;
    QTest::newRow("first pixel after a line") << "even" << 1 << 10 << 1;
    QTest::newRow("last pixel of the last index") << "even" << 1 << 59 << 5;
    QTest::newRow("past the last index") << "even" << 1 << 60 << kNone;
    QTest::newRow("scrolled: after the labels") << "even" << 3 << 10 << 3;
    // From first 3, indexes 3, 4 and 5 start at 10, 20 and 30, so the axis now ends at 40 and not
    // at 60.
    QTest::newRow("scrolled: past the last index") << "even" << 3 << 40 << kNone;
    QTest::newRow("narrow label's line") << "uneven" << 2 << 14 << 1;
    QTest::newRow("wide index's first pixel") << "uneven" << 2 << 25 << 3;
    // Index 3 starts at 25 and is 19 wide: its own pixels run to 43 and its line is 44.
    QTest::newRow("wide index's line") << "uneven" << 2 << 44 << 3;
    QTest::newRow("after the wide index") << "uneven" << 2 << 45 << 4;
    QTest::newRow("uneven: past the last index") << "uneven" << 2 << 65 << kNone;
}

void TestGridAxis::hitTests()
{
    QFETCH(QString, axis);
    QFETCH(int, first);
    QFETCH(int, pos);
    QFETCH(int, index);
    QCOMPARE(OrNone(Made(axis).IndexAt(pos, first)), index);
}

// Holds Position and IndexAt against each other for both axes at each scroll position, so the two
// can't drift apart in how they count lines, labels or sizes.
void TestGridAxis::everyIndexInViewIsHitWhereItIs()
{
    for (const GridAxis& axis : {Even(), Uneven()}) {
        for (int first = axis.Fixed(); first < axis.Count(); ++first) {
            for (int index = 0; index < axis.Count(); ++index) {
                const auto start = axis.Position(index, first);
                if (!start) {
                    // Only an index after the labels and before first may lack a position. Labels
                    // and everything from first on must have one.
                    QVERIFY(index >= axis.Fixed() && index < first);
                    continue;
                }
                QCOMPARE(OrNone(axis.IndexAt(*start, first)), index);
                // An index takes Size pixels plus one for its line, so start + Size is the line
                // itself and still belongs to the index.
                QCOMPARE(OrNone(axis.IndexAt(*start + axis.Size(index), first)), index);
                // The pixel before the start belongs to another index or to none. For index 0 it
                // is -1, where the answer is empty, and an empty optional differs from any number.
                QVERIFY(axis.IndexAt(*start - 1, first) != index);
            }
        }
    }
}

void TestGridAxis::indexesOver_data()
{
    QTest::addColumn<QString>("axis");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("indexes");
    QTest::newRow("whole view") << "even" << 1 << 0 << 59 << QList<int>{0, 1, 2, 3, 4, 5};
    // Indexes 1 and 2 are scrolled away and left out, and the part of the range past the end at 40
    // adds nothing.
    QTest::newRow("scrolled: labels, then from first") << "even" << 3 << 0 << 100 << QList<int>{0, 3, 4, 5};
    // Both ends of the range are inclusive, so from equal to to means one pixel, here the line of
    // index 1.
    QTest::newRow("one line pixel") << "even" << 1 << 19 << 19 << QList<int>{1};
    QTest::newRow("across a line") << "even" << 1 << 19 << 20 << QList<int>{1, 2};
    QTest::newRow("past the last index") << "even" << 1 << 60 << 80 << QList<int>{};
    QTest::newRow("within the wide index") << "uneven" << 2 << 30 << 40 << QList<int>{3};
    // Pixel 12 is inside label 1 (10 to 14), index 2 fills 15 to 24, and 25 is the first pixel of
    // index 3. Touching one pixel is enough to be listed.
    QTest::newRow("narrow label to wide index") << "uneven" << 2 << 12 << 25 << QList<int>{1, 2, 3};
}

void TestGridAxis::indexesOver()
{
    QFETCH(QString, axis);
    QFETCH(int, first);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, indexes);
    const std::vector<int> over = Made(axis).IndexesOver(from, to, first);
    QCOMPARE(QList<int>(over.begin(), over.end()), indexes);
}

void TestGridAxis::wholeInView_data()
{
    QTest::addColumn<QString>("axis");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("whole");
    QTest::newRow("exactly five") << "even" << 1 << 60 << 5;
    // An index counts as whole only with its line: five need 10 + 5 * 10 = 60 pixels, so 59 hold
    // four.
    QTest::newRow("one pixel short of five") << "even" << 1 << 59 << 4;
    // The count never drops below one, even where the labels alone don't fit.
    QTest::newRow("smaller than the labels: still one") << "even" << 1 << 5 << 1;
    // Only five indexes follow the label, but the count goes on past the last one at the default
    // size: (200 - 10) / 10 = 19.
    QTest::newRow("past the last index at the default size") << "even" << 1 << 200 << 19;
    QTest::newRow("scrolled: past the last at the default size") << "even" << 3 << 60 << 5;
    // After the labels 50 pixels remain, and 10 + 20 + 10 + 10 uses them exactly.
    QTest::newRow("the wide index counts wide") << "uneven" << 2 << 65 << 4;
    QTest::newRow("one pixel short") << "uneven" << 2 << 64 << 3;
}

void TestGridAxis::wholeInView()
{
    QFETCH(QString, axis);
    QFETCH(int, first);
    QFETCH(int, extent);
    QFETCH(int, whole);
    QCOMPARE(Made(axis).WholeInView(extent, first), whole);
}

void TestGridAxis::scrollRange_data()
{
    QTest::addColumn<QString>("axis");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("page");
    QTest::newRow("all in view: no range") << "even" << 60 << 1 << 1 << 5;
    QTest::newRow("three whole: the last three at the end") << "even" << 40 << 1 << 3 << 3;
    // Only 5 pixels are left after the label, too few for any index. The range still reaches the
    // last index, and a page is one.
    QTest::newRow("none whole: the last index alone") << "even" << 15 << 1 << 5 << 1;
    // 30 pixels remain after the labels. Counted from the end, indexes 5 and 4 take 20 and index 3
    // would make it 40, so 4 is the last first index. The page counts from first 2 instead: 10 +
    // 20 holds two.
    QTest::newRow("the wide index does not fit with the last two") << "uneven" << 45 << 2 << 4 << 2;
    QTest::newRow("all scrollable ones fit") << "uneven" << 65 << 2 << 2 << 4;
}

void TestGridAxis::scrollRange()
{
    QFETCH(QString, axis);
    QFETCH(int, extent);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, page);
    const GridAxis made = Made(axis);
    // The page depends on which index comes first, so the rows expect it for the unscrolled view.
    const GridAxis::ScrollRange range = made.Range(extent, made.Fixed());
    QCOMPARE(range.minimum, minimum);
    QCOMPARE(range.maximum, maximum);
    QCOMPARE(range.page, page);
}

void TestGridAxis::firstToShow_data()
{
    // Even axis in 40 pixels shows three whole; uneven in 45 shows 30 pixels after the labels.
    QTest::addColumn<QString>("axis");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("shown");
    QTest::newRow("already whole in view") << "even" << 40 << 1 << 3 << 1;
    // From first 1 the whole ones are 1, 2 and 3. One step on is enough to bring in 4, so the view
    // moves no further.
    QTest::newRow("one past the view: one on") << "even" << 40 << 1 << 4 << 2;
    QTest::newRow("the last: as far as it goes") << "even" << 40 << 1 << 5 << 3;
    QTest::newRow("before the view: it comes first") << "even" << 40 << 4 << 2 << 2;
    QTest::newRow("a label: the view stays") << "even" << 40 << 4 << 0 << 4;
    // Starting at 3, the wide index and index 4 take 20 + 10, exactly the 30 pixels there are.
    QTest::newRow("after the wide index: past it by one") << "uneven" << 45 << 2 << 4 << 3;
    // Starting at 3 would need 40 pixels to reach the end of index 5, so the view has to skip the
    // wide index and start at 4.
    QTest::newRow("two after the wide index: past it") << "uneven" << 45 << 2 << 5 << 4;
}

void TestGridAxis::firstToShow()
{
    QFETCH(QString, axis);
    QFETCH(int, extent);
    QFETCH(int, first);
    QFETCH(int, index);
    QFETCH(int, shown);
    QCOMPARE(Made(axis).FirstToShow(index, first, extent), shown);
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
    // Index 2 gets a size of its own, equal to the default, so the checks below cover both kinds
    // of size; index 1 follows the default.
    axis.SetSize(2, size);
    axis.Scale(numerator, denominator);
    QCOMPARE(axis.DefaultSize(), scaled);
    QCOMPARE(axis.Size(1), scaled);
    QCOMPARE(axis.Size(2), scaled);
}

void TestGridAxis::countChangesTakeLabelsAndSizesAway()
{
    GridAxis axis(6, 3, 9);
    axis.SetSize(5, 19);
    // Two indexes can't hold three labels: the labels shrink to one, so that one scrollable index
    // is left. Growing again brings back neither the labels nor the size of index 5.
    axis.SetCount(2);
    QCOMPARE(axis.Fixed(), 1);
    axis.SetCount(6);
    QCOMPARE(axis.Fixed(), 1);
    QCOMPARE(axis.Size(5), 9);
    axis.SetSize(4, 19);
    // A new default reaches only indexes without a size of their own: 4 keeps its 19, while 5
    // follows to 4.
    axis.SetDefaultSize(4);
    QCOMPARE(axis.Size(4), 19);
    QCOMPARE(axis.Size(5), 4);
}

void TestGridAxis::refusesWhatCannotBe_data()
{
    QTest::addColumn<std::function<void(GridAxis&)>>("change");
    QTest::addColumn<bool>("outOfRange");
    // QTestData checks the type of each value against its column, so the lambdas are wrapped in
    // std::function; a bare lambda has a type of its own.
    QTest::newRow("no indexes") << std::function<void(GridAxis&)>([](GridAxis& a) { a.SetCount(0); }) << false;
    QTest::newRow("labels only") << std::function<void(GridAxis&)>([](GridAxis& a) { a.SetFixed(6); }) << false;
    QTest::newRow("negative labels") << std::function<void(GridAxis&)>([](GridAxis& a) { a.SetFixed(-1); }) << false;
    QTest::newRow("empty default") << std::function<void(GridAxis&)>([](GridAxis& a) { a.SetDefaultSize(0); }) << false;
    QTest::newRow("empty own size") << std::function<void(GridAxis&)>([](GridAxis& a) { a.SetSize(2, 0); }) << false;
    QTest::newRow("size past the end") << std::function<void(GridAxis&)>([](GridAxis& a) { a.SetSize(6, 5); }) << true;
    QTest::newRow("zero scale") << std::function<void(GridAxis&)>([](GridAxis& a) { a.Scale(0, 1); }) << false;
}

void TestGridAxis::refusesWhatCannotBe()
{
    QFETCH(std::function<void(GridAxis&)>, change);
    QFETCH(bool, outOfRange);
    GridAxis axis = Even();
    if (outOfRange) {
        // Neither exception type derives from the other, so throwing the wrong one of the two
        // fails the row.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, change(axis));
    } else {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, change(axis));
    }
    // A refused change leaves the count, the labels and the default size as they were.
    QCOMPARE(axis.Count(), 6);
    QCOMPARE(axis.Fixed(), 1);
    QCOMPARE(axis.DefaultSize(), 9);
}

// GridAxis needs neither an event loop nor a screen, so the test runs without an application
// object.
QTEST_APPLESS_MAIN(TestGridAxis)

#include "tst_gridaxis.moc"
