// The code list's window, built from its real design resource by the application object.
#include "AccessibleEventLog.h"
#include "AccessibleGrid.h"
#include "CellToolTip.h"
#include "ContextMenu.h"
#include "GridImage.h"
#include "LargeOffscreenScreen.h"
#include "PressKeys.h"
#include "Scaled.h"
#include "ShowActive.h"
#include "TApplication.h"
#include "Unit1.h"
#include "ViewerFixture.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <string>

// Checks the code list's window from three sides: the grid's contents and designed geometry, the
// pixels it paints, and what keyboard, mouse, clipboard, tool tip and accessibility users get from
// it. The test program first builds the application object and initializes it, then runs the slots
// against Form1 and the grid that Grid() returns. Tests about painting, focus or input show the
// form first, and their expected cells count from the starting cell, column 1 of row 0. Grid
// positions are written column first, as in QPoint(1, 65) for the character of code 65. The
// declaration here lets std::string serve as a type of test data column.
Q_DECLARE_METATYPE(std::string)

class TestCodeList : public ViewerFixture {
    Q_OBJECT

public:
    // Reads Form1 when the test object is constructed, so the object has to be made after the
    // application has been initialized.
    TestCodeList()
        : ViewerFixture(Form1)
    {}

protected:
    // Gives the base class the sample points peculiar to this window: its grid lines, label edges
    // and cell backgrounds.
    QList<Pixel> LineAndBackgroundPixels() const override;

private slots:
    // Qt Test runs the private slots in the order declared here. A slot whose name ends in _data
    // is not a test itself: it fills the table of rows for the slot it is named after, which then
    // runs once per row.
    void rowTexts_data();
    void rowTexts();
    void everyCodeInItsRow();
    void designedLayout();

    void twentyThreeWholeRowsInView();
    void onlyVerticalScrollBar();
    void scrollBarStartsTwoPixelsAfterLastColumn();
    void labelTextStartsTwoPixelsInsideCell();
    void controlCodesShowMissingGlyph();
    void layoutAtResolution_data();
    void layoutAtResolution();

    void focusedAtFirstCodeWhenActivated();
    void ctrlEndScrollsToLastCode();
    void keyMovesCurrentCell_data();
    void keyMovesCurrentCell();
    void dragPastBottomScrollsAndSelects();
    void clickOnNumberChangesNothing();
    void typingChangesNoText();
    void navigationKeysLeaveTheFormStill_data();
    void navigationKeysLeaveTheFormStill();
    void menuKeyBringsTheCurrentCellBack_data();
    void menuKeyBringsTheCurrentCellBack();

    void readAsTableWithRowHeaders();
    void spokenAsCurrentCellMoves_data();
    void spokenAsCurrentCellMoves();
    void ctrlCCopiesSelectedCodes();

    void codeHints_data();
    void codeHints();
};

void TestCodeList::rowTexts_data()
{
    // Column names and types must match the QFETCH lines of rowTexts exactly, because they are
    // looked up by name at run time.
    QTest::addColumn<int>("row");
    QTest::addColumn<std::string>("number");
    QTest::addColumn<std::string>("character");
    // Built with a length, since std::string("\0") would stop at the zero byte and give an empty
    // string instead of one character.
    QTest::newRow("code 0") << 0 << std::string("0") << std::string(1, '\0');
    QTest::newRow("code 9, the tab") << 9 << std::string("9") << std::string("\t");
    QTest::newRow("code 10, the line feed") << 10 << std::string("10") << std::string("\n");
    QTest::newRow("code 65") << 65 << std::string("65") << std::string("A");
    // The raw byte 0x8A, which is 138: the cells hold single bytes, not UTF-8.
    QTest::newRow("code 138, S caron in code page 1250") << 138 << std::string("138") << std::string("\x8a");
    QTest::newRow("code 255, the last row") << 255 << std::string("255") << std::string("\xff");
}

void TestCodeList::rowTexts()
{
    QFETCH(int, row);
    QFETCH(std::string, number);
    QFETCH(std::string, character);
    // Cell takes the column first, then the row.
    QCOMPARE(Grid()->Cell(0, row), number);
    QCOMPARE(Grid()->Cell(1, row), character);
}

void TestCodeList::everyCodeInItsRow()
{
    // Exactly 256 rows and no header row: row N is code N from the very first row.
    QCOMPARE(Grid()->RowCount(), 256);
    // One fixed column holds the numbers, which leaves column 1 as the only one the current cell
    // can enter.
    QCOMPARE(Grid()->ColCount(), 2);
    QCOMPARE(Grid()->FixedRows(), 0);
    QCOMPARE(Grid()->FixedCols(), 1);
    for (int code = 0; code < 256; ++code) {
        QCOMPARE(Grid()->Cell(0, code), std::to_string(code));
        // Codes from 128 up may turn negative where char is signed, but the byte stays the same.
        // Code 0 must give a string of length one, not an empty one.
        QCOMPARE(Grid()->Cell(1, code), std::string(1, static_cast<char>(code)));
    }
    // Row 256 is one past the end: asking for it must throw rather than return an empty text.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, Grid()->Cell(0, 256));
}

// Compares the properties set by the design without showing the form. The sizes are design pixels,
// as they stand at 96 dpi.
void TestCodeList::designedLayout()
{
    QCOMPARE(Form1->windowTitle(), QStringLiteral("ASCII tabulka"));
    QCOMPARE(Form1->DesignedOuterSize(), QSize(188, 640));
    QCOMPARE(Grid()->geometry(), QRect(16, 24, 153, 585));
    // No font of its own: the form's.
    QCOMPARE(Grid()->font(), Form1->font());
    QCOMPARE(Grid()->font().pixelSize(), 11);
    // Column width and row height leave out the one-pixel grid line, so columns repeat every 65
    // pixels and rows every 25.
    QCOMPARE(Grid()->DefaultColWidth(), 64);
    QCOMPARE(Grid()->DefaultRowHeight(), 24);
    QCOMPARE(Grid()->frameWidth(), 2);
    // Without tracking, dragging the slider reports its new value only on release, so the list
    // does not scroll during the drag.
    QVERIFY(!Grid()->verticalScrollBar()->hasTracking());
}

void TestCodeList::twentyThreeWholeRowsInView()
{
    QVERIFY(ShowActive(*Form1));
    // The grid is 585 high with a 2-pixel frame above and below, so the view has 581 pixels: 23
    // rows of 25 take 575 and 6 are left for the top of row 23.
    const QRect view = Grid()->viewport()->rect();
    for (int row = 0; row < 23; ++row) {
        // CellRect excludes the grid line, so the rectangle is widened by one pixel to the right
        // and bottom to demand that the line shows too. The row number appears in the message on
        // failure.
        QVERIFY2(view.contains(Grid()->CellRect(1, row).adjusted(0, 0, 1, 1)), qPrintable(QString::number(row)));
    }
    // Row 23 starts at 575 and would end at 598, while the view's last pixel row is 580. Row 24
    // would start at 600, wholly out of view.
    const QRect partial = Grid()->CellRect(1, 23);
    QVERIFY(partial.top() < view.bottom());
    QVERIFY(partial.bottom() > view.bottom());
    QVERIFY(Grid()->CellRect(1, 24).top() > view.bottom());

    // The part of row 23 that shows is painted: its label's raised top edge.
    const QImage image = GrabView(*Grid());
    // x = 10 lies in the number column. The pixel row above the label, 574, is the line that
    // closes row 22.
    QCOMPARE(image.pixelColor(10, partial.top()), Grid()->palette().color(QPalette::Light));
    QCOMPARE(image.pixelColor(10, partial.top() - 1), kLabelLineColour);
}

void TestCodeList::onlyVerticalScrollBar()
{
    QVERIFY(ShowActive(*Form1));
    QVERIFY(Grid()->verticalScrollBar()->isVisible());
    QVERIFY(!Grid()->horizontalScrollBar()->isVisible());
    QCOMPARE(Grid()->verticalScrollBar()->minimum(), 0);
    // The value is the top row. At 233 the view shows rows 233 to 255 whole, so there is nothing
    // further to scroll to.
    QCOMPARE(Grid()->verticalScrollBar()->maximum(), 256 - 23);
    QCOMPARE(Grid()->verticalScrollBar()->pageStep(), 23);
    // Both columns with their lines fit beside the scroll bar.
    QVERIFY(Grid()->viewport()->rect().contains(Grid()->CellRect(1, 0).adjusted(0, 0, 1, 1)));
}

void TestCodeList::scrollBarStartsTwoPixelsAfterLastColumn()
{
    // Inside the two 2-pixel border edges the design gives two columns of 64 + 1 and the classic
    // 17-pixel bar, which leaves 2 pixels of window colour between the last line and the bar.
    QVERIFY(ShowActive(*Form1));
    // Grabs the whole grid with its frame, so positions here are 2 pixels greater than in the
    // view's own coordinates. The fixed format makes pixel colours comparable without an alpha
    // channel.
    const QImage image = Grid()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 2 + 130 - 1 = 131, the line that closes the character column.
    const int lastLine = 2 + 2 * 65 - 1;
    // 135 in the grid is 133 in the view, inside row 5 (125 to 148) and off its horizontal lines.
    const int y = 5 * 25 + 10;
    const QColor base = Grid()->palette().color(QPalette::Base);
    QCOMPARE(image.pixelColor(lastLine, y), kOrdinaryLineColour);
    QCOMPARE(image.pixelColor(lastLine + 1, y), base);
    QCOMPARE(image.pixelColor(lastLine + 2, y), base);
    QVERIFY(image.pixelColor(lastLine + 3, y) != base);
    const QScrollBar* bar = Grid()->verticalScrollBar();
    // The colour test above only shows that something other than background begins at 134; this
    // ties the position to the scroll bar itself.
    QCOMPARE(bar->mapTo(Grid(), QPoint(0, 0)).x(), lastLine + 3);
    QCOMPARE(bar->width(), 17);
    // 131 + 3 + 17 + 2 = 153: the bar ends exactly at the right frame edge, with no gap.
    QCOMPARE(lastLine + 3 + 17 + 2, Grid()->width());
}

// Points are in view coordinates, with 65 by 25 pixels per cell and its lines. Lines therefore
// fall at x = 64 and 129 and at y = 24, 49 and so on. An entry carries either a fixed colour or a
// palette role. The background points lie low in row 4, at y = 120 of 100 to 123, away from the
// text that starts near the cell's top left.
QList<ViewerFixture::Pixel> TestCodeList::LineAndBackgroundPixels() const
{
    const QColor black = kLabelLineColour;
    const QColor silver = kOrdinaryLineColour;
    return {
        {"black right of number 0", QPoint(64, 10), black},
        {"black right of number 22", QPoint(64, 22 * 25 + 10), black},
        {"black between numbers 0 and 1", QPoint(30, 24), black},
        {"silver between characters 0 and 1", QPoint(65 + 30, 24), silver},
        {"silver right of the character column", QPoint(2 * 65 - 1, 3 * 25 + 10), silver},
        {"number in button colour", QPoint(60, 4 * 25 + 20), QPalette::Button},
        {"number raised: light left", QPoint(0, 4 * 25 + 20), QPalette::Light},
        {"number raised: dark right", QPoint(63, 4 * 25 + 20), QPalette::Dark},
        {"character in window colour", QPoint(65 + 60, 4 * 25 + 20), QPalette::Base},
    };
}

void TestCodeList::labelTextStartsTwoPixelsInsideCell()
{
    QVERIFY(ShowActive(*Form1));
    const QImage image = GrabView(*Grid());
    const QFontMetrics metrics(Grid()->font());
    // Inside the raised edge only the label's text differs from the button colour.
    const QRect cell = Grid()->CellRect(0, 7);
    // Shrinking the cell by one pixel on each side leaves out the light and dark edges, which
    // would otherwise count as ink.
    const QRect ink = InkBox(image, cell.adjusted(1, 1, -1, -1), Grid()->palette().color(QPalette::Button));
    const QRect glyph = metrics.tightBoundingRect(QStringLiteral("7"));
    // A null box means no text was painted, and the position checks below would then say nothing
    // useful.
    QVERIFY(!ink.isNull());
    QVERIFY(ink.left() >= cell.left() + 2);
    QVERIFY(ink.top() >= cell.top() + 2);
    // The glyph's box is measured from the text origin on the baseline, so its left is the glyph's
    // own offset and its top is normally negative. With an ascent of 10 and a glyph top of -8,
    // say, the ink would start 2 + 10 - 8 = 4 pixels below the cell's top.
    QCOMPARE(ink.left(), cell.left() + 2 + glyph.left());
    QCOMPARE(ink.top(), cell.top() + 2 + metrics.ascent() + glyph.top());
}

void TestCodeList::controlCodesShowMissingGlyph()
{
    // The font has no glyph for codes 0 to 31: each in view, the tab (code 9) too, shows its
    // missing glyph.
    QVERIFY(ShowActive(*Form1));
    // Code 0 is the current cell at the start. The picture is taken without focus so that a focus
    // mark cannot make that cell differ from the rest.
    Grid()->clearFocus();
    QTRY_VERIFY(!Grid()->hasFocus());
    const QImage image = GrabView(*Grid());
    const QImage code1 = image.copy(Grid()->CellRect(1, 1));
    // Code 1 is the pattern for the others, so it must contain ink: otherwise a column of blank
    // cells would pass the comparison.
    QVERIFY(!InkBox(code1, code1.rect(), Grid()->palette().color(QPalette::Base)).isNull());
    // Stops at code 22, the last row shown whole. Row 23 is cut by the view's edge and could not
    // match.
    for (int code = 0; code < 23; ++code) {
        QVERIFY2(image.copy(Grid()->CellRect(1, code)) == code1, qPrintable(QString::number(code)));
    }
}

void TestCodeList::layoutAtResolution_data()
{
    // The rows must provide a column named dpi of type double, which the test fetches.
    AddDpiRows();
}

// At any resolution the window shows what it shows at 96 dpi: 23 whole rows and part of a 24th,
// both columns whole beside the vertical bar, and the numbers placed in their cells as designed.
void TestCodeList::layoutAtResolution()
{
    QFETCH(double, dpi);
    // Has to come before the form or grid is looked at, since all measurements below are meant for
    // the new resolution.
    RecreateAt(dpi);
    QVERIFY(ShowActive(*Form1));
    const int textHeight = DesignTextHeightAt(dpi);
    const auto scaled = [textHeight](int value) { return Scaled(value, textHeight); };

    // Only the size is scaled; the position stays at (200, 108) for every resolution.
    QCOMPARE(Form1->frameGeometry(), QRect(200, 108, scaled(188), scaled(640)));
    // The form must hold its controls without scrolling; bars of its own would also take space
    // away from them.
    QVERIFY(!Form1->ScrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!Form1->ScrollArea()->verticalScrollBar()->isVisible());
    QCOMPARE(Grid()->geometry(), QRect(scaled(16), scaled(24), scaled(153), scaled(585)));

    // Each cell grows with the grid line after it; the line stays one pixel.
    const int colPitch = scaled(65);
    // Cell and line are scaled as one length. At a factor of 2 this gives a pitch of 50, where
    // scaling the cell alone and adding the line would give 49 and let the rows drift from the
    // design.
    const int rowPitch = scaled(25);
    QCOMPARE(Grid()->CellRect(1, 7), QRect(colPitch, 7 * rowPitch, colPitch - 1, rowPitch - 1));
    const QRect view = Grid()->viewport()->rect();
    QCOMPARE(view.height() / rowPitch, 23);
    // A remainder above zero means part of a 24th row shows. At 96 dpi, 581 % 25 leaves 6.
    QVERIFY(view.height() % rowPitch > 0);
    QVERIFY(view.width() >= 2 * colPitch);

    QVERIFY(Grid()->verticalScrollBar()->isVisible());
    QVERIFY(!Grid()->horizontalScrollBar()->isVisible());
    QCOMPARE(Grid()->verticalScrollBar()->width(), scaled(17));
    QCOMPARE(Grid()->verticalScrollBar()->maximum(), 256 - 23);

    // The text box starts 2 scaled pixels inside the cell's corner; the labels show whole.
    const QImage image = GrabView(*Grid());
    QCOMPARE(image.pixelColor(colPitch - 1, 3 * rowPitch + rowPitch / 2), kLabelLineColour);
    QCOMPARE(image.pixelColor(2 * colPitch - 1, 3 * rowPitch + rowPitch / 2), kOrdinaryLineColour);
    const QFontMetrics metrics(Grid()->font());
    // Comparing the whole ink box, not just its corner, also catches a label cut off at the right
    // or bottom.
    for (const int row : {4, 9}) {
        const QRect area = Grid()->CellRect(0, row);
        const QRect glyph = metrics.tightBoundingRect(Grid()->CellText(0, row));
        // Inside the raised edge only the label's text differs from the button colour.
        const QRect ink = InkBox(image, area.adjusted(1, 1, -1, -1), Grid()->palette().color(QPalette::Button));
        QCOMPARE(ink, glyph.translated(area.left() + scaled(2), area.top() + scaled(2) + metrics.ascent()));
    }
}

void TestCodeList::focusedAtFirstCodeWhenActivated()
{
    QVERIFY(ShowActive(*Form1));
    // Focus arrives through the event loop after the window is activated, so it is waited for
    // rather than tested once.
    QTRY_VERIFY(Grid()->hasFocus());
    QCOMPARE(Grid()->CurrentCell(), QPoint(1, 0));
    QCOMPARE(Grid()->TopRow(), 0);
}

void TestCodeList::ctrlEndScrollsToLastCode()
{
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    PressKeys(Grid(), {Qt::ControlModifier | Qt::Key_End});
    QCOMPARE(Grid()->CurrentCell(), QPoint(1, 255));
    // 255 - 23 + 1 = 233: the list scrolls just far enough to show the last row whole.
    QCOMPARE(Grid()->TopRow(), 233);
    QCOMPARE(Grid()->verticalScrollBar()->value(), 233);
    const QRect last = Grid()->CellRect(0, 255);
    // In view coordinates the last row now starts at (255 - 233) * 25 = 550, and its closing line
    // must fit as well.
    QVERIFY(Grid()->viewport()->rect().contains(last.adjusted(0, 0, 1, 1)));
    // The label "255" is painted in the last row's place, and "233" heads the view.
    const QImage image = GrabView(*Grid());
    const QColor button = Grid()->palette().color(QPalette::Button);
    QVERIFY(!InkBox(image, last.adjusted(1, 1, -1, -1), button).isNull());
    // A point in the top left corner is mapped back to a cell, which checks that hit testing
    // follows the scrolling.
    QCOMPARE(Grid()->CellAt(QPoint(5, 5)), std::optional(QPoint(0, 233)));

    PressKeys(Grid(), {Qt::ControlModifier | Qt::Key_Home});
    // Back to column 1, not 0: the fixed number column cannot become current.
    QCOMPARE(Grid()->CurrentCell(), QPoint(1, 0));
    QCOMPARE(Grid()->TopRow(), 0);
}

void TestCodeList::keyMovesCurrentCell_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<int>("topRow");
    QTest::newRow("down") << Keys{Qt::Key_Down} << QPoint(1, 1) << 0;
    QTest::newRow("left stays off the numbers") << Keys{Qt::Key_Left} << QPoint(1, 0) << 0;
    // The parentheses matter: they make a list of 22 Down keys, while braces would make a list of
    // two keys, 22 and Down.
    QTest::newRow("down to the last whole row") << Keys(22, Qt::Key_Down) << QPoint(1, 22) << 0;
    QTest::newRow("down into the partly shown row scrolls by one") << Keys(23, Qt::Key_Down) << QPoint(1, 23) << 1;
    // A page is 23 rows, and the current cell and the top row both move by it.
    QTest::newRow("page down") << Keys{Qt::Key_PageDown} << QPoint(1, 23) << 23;
    // Rows 0, 23, 46 and back to 23, with the top row following each time.
    QTest::newRow("page down twice, page up")
        << Keys{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp} << QPoint(1, 23) << 23;
    QTest::newRow("end stays in the only code column") << Keys{Qt::Key_End} << QPoint(1, 0) << 0;
}

void TestCodeList::keyMovesCurrentCell()
{
    QFETCH(Keys, keys);
    QFETCH(QPoint, current);
    QFETCH(int, topRow);
    QVERIFY(ShowActive(*Form1));
    // Keys are sent only once the grid has focus. The expected cells assume that the grid is still
    // at column 1, row 0.
    QTRY_VERIFY(Grid()->hasFocus());
    PressKeys(Grid(), keys);
    QCOMPARE(Grid()->CurrentCell(), current);
    QCOMPARE(Grid()->TopRow(), topRow);
}

void TestCodeList::dragPastBottomScrollsAndSelects()
{
    QVERIFY(ShowActive(*Form1));
    QWidget* view = Grid()->viewport();
    const QPoint start = Grid()->CellRect(1, 3).center();
    // Straight below the starting point, so the column stays the same, and 20 pixels past the
    // view's end, where no cell lies.
    const QPoint below(start.x(), view->height() + 20);
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    QTest::mouseMove(view, below);
    // Held there, the list keeps scrolling down a row at a time and the range grows with it.
    QTRY_VERIFY(Grid()->TopRow() >= 3);
    // Released only after the wait above, which runs the event loop long enough for at least three
    // rows of scrolling.
    QTest::mouseRelease(view, Qt::LeftButton, {}, below);
    // The selection is a rectangle of cells: left and right are columns, top and bottom are rows,
    // both ends included.
    const QRect selection = Grid()->Selection();
    QCOMPARE(selection.top(), 3);
    QCOMPARE(selection.left(), 1);
    QCOMPARE(selection.right(), 1);
    QCOMPARE(selection.bottom(), Grid()->CurrentCell().y());
    // How far the list scrolls depends on timing, so no fixed row is expected. The current cell
    // must be the last whole row, 22 below the top one.
    QCOMPARE(Grid()->CurrentCell().y(), Grid()->TopRow() + 22);
}

void TestCodeList::clickOnNumberChangesNothing()
{
    QVERIFY(ShowActive(*Form1));
    // Leaves the starting cell first, so that a click which wrongly reset the current cell to row
    // 0 would be noticed.
    PressKeys(Grid(), {Qt::Key_Down});
    // Created after the key press, whose own move must not be counted.
    QSignalSpy moved(Grid(), &TStringGrid::CurrentCellChanged);
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Grid()->CellRect(0, 5).center());
    QCOMPARE(moved.count(), 0);
    QCOMPARE(Grid()->CurrentCell(), QPoint(1, 1));
    // The counterpart: a click in the same row's character column does move, which shows that
    // clicks reach the grid.
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Grid()->CellRect(1, 5).center());
    QCOMPARE(Grid()->CurrentCell(), QPoint(1, 5));
}

void TestCodeList::typingChangesNoText()
{
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    QTest::keyClicks(Grid(), QStringLiteral("65 A"));
    // Keys that commonly open an editor, confirm it or delete text. They must neither alter a cell
    // nor move the current one.
    PressKeys(Grid(), {Qt::Key_F2, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete});
    for (int code = 0; code < 256; ++code) {
        QCOMPARE(Grid()->Cell(0, code), std::to_string(code));
        QCOMPARE(Grid()->Cell(1, code), std::string(1, static_cast<char>(code)));
    }
    // Typing searches instead: its two digits found code 65, and no cell begins with the rest.
    QCOMPARE(Grid()->CurrentCell(), QPoint(1, 65));
}

void TestCodeList::navigationKeysLeaveTheFormStill_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<int>("topRow");
    QTest::newRow("down") << Keys{Qt::Key_Down} << QPoint(1, 1) << 0;
    QTest::newRow("page down") << Keys{Qt::Key_PageDown} << QPoint(1, 23) << 23;
    // Two pages put row 46 at the top, and Up then goes to 45, just above the view, so the list
    // scrolls back by one row.
    QTest::newRow("page down twice, up") << Keys{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Up} << QPoint(1, 45) << 45;
}

void TestCodeList::navigationKeysLeaveTheFormStill()
{
    QFETCH(Keys, keys);
    QFETCH(QPoint, current);
    QFETCH(int, topRow);
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    // Cut as a small screen cuts it: the form scrolls its controls with bars of its own.
    Form1->resize(150, 300);
    QScrollBar* formBar = Form1->ScrollArea()->verticalScrollBar();
    // The bar's range is meaningful only once the form has been laid out at its smaller size, so
    // its appearance is awaited.
    QTRY_VERIFY(formBar->isVisible());
    // Halfway along, the form could move either up or down, so an unwanted scroll in both
    // directions would show.
    const int formTop = formBar->maximum() / 2;
    formBar->setValue(formTop);
    PressKeys(Grid(), keys);
    QCOMPARE(Grid()->CurrentCell(), current);
    QCOMPARE(Grid()->TopRow(), topRow);
    // The grid handles the keys itself, and the form must not follow the current cell or take the
    // keys as its own scrolling.
    QCOMPARE(formBar->value(), formTop);
    QCOMPARE(Form1->ScrollArea()->horizontalScrollBar()->value(), 0);
}

void TestCodeList::menuKeyBringsTheCurrentCellBack_data()
{
    AddDpiRows();
}

void TestCodeList::menuKeyBringsTheCurrentCellBack()
{
    QFETCH(double, dpi);
    RecreateAt(dpi);
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    PressKeys(Grid(), {Qt::ControlModifier | Qt::Key_End});
    // The wheel turns the view back to the top; the current cell stays on the last code.
    const QPoint middle = Grid()->viewport()->rect().center();
    for (int turn = 0; turn < 256 && Grid()->TopRow() > 0; ++turn) {
        QWheelEvent wheel(middle, Grid()->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Grid()->viewport(), &wheel);
    }
    QCOMPARE(Grid()->TopRow(), 0);
    const QPoint last(1, 255);
    QCOMPARE(Grid()->CurrentCell(), last);
    QVERIFY(AccessibleCell(*Grid(), last)->state().invisible);

    PressKeys(Grid(), {Qt::Key_Menu});
    QMenu* menu = OpenContextMenu();
    QVERIFY(menu);
    QCOMPARE(Grid()->CurrentCell(), last);
    const QRect area = Grid()->CellRect(last.x(), last.y());
    QVERIFY(Grid()->viewport()->rect().contains(area));
    QVERIFY(!AccessibleCell(*Grid(), last)->state().invisible);
    QVERIFY2(OpenedAt(*menu, Grid()->viewport()->mapToGlobal(area.bottomLeft())),
             qPrintable(QStringLiteral("menu at %1, %2").arg(menu->x()).arg(menu->y())));
    menu->close();
}

void TestCodeList::readAsTableWithRowHeaders()
{
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Grid());
    QCOMPARE(grid->role(), QAccessible::Table);
    QAccessibleTableInterface* table = grid->tableInterface();
    QCOMPARE(table->rowCount(), 256);
    QCOMPARE(table->columnCount(), 2);

    // Row 65: the number heads the row, the character with its code follows; no header row.
    QAccessibleInterface* number = table->cellAt(65, 0);
    // The number is a cell like any other, so that AT-SPI tells its row and column right.
    QCOMPARE(number->role(), QAccessible::Cell);
    QCOMPARE(number->tableCellInterface()->rowIndex(), 65);
    QCOMPARE(number->tableCellInterface()->columnIndex(), 0);
    QCOMPARE(number->text(QAccessible::Name), QStringLiteral("65"));
    // Nothing else in the window names the table: its caption does.
    QCOMPARE(QAccessible::queryAccessibleInterface(Grid())->text(QAccessible::Name), QStringLiteral("ASCII tabulka"));
    QAccessibleInterface* a = table->cellAt(65, 1);
    QCOMPARE(a->role(), QAccessible::Cell);
    // The character's name includes its code, so the number is heard without moving to the number
    // cell, which the keys cannot reach.
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("A, 65"));
    // Interface pointers are compared, so the header must be the very object that cellAt returned
    // for the number.
    QCOMPARE(a->tableCellInterface()->rowHeaderCells(), QList<QAccessibleInterface*>{number});
    QVERIFY(a->tableCellInterface()->columnHeaderCells().isEmpty());
    QCOMPARE(table->rowDescription(65), QStringLiteral("65"));
    QCOMPARE(table->columnDescription(1), QString());
    // Control codes are named by their abbreviations, since the characters themselves give a
    // screen reader nothing to say.
    QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("NUL, 0"));
    // Byte 255 is the dot above in code page 1250, so the name comes from the decoded character.
    QCOMPARE(table->cellAt(255, 1)->text(QAccessible::Name), QStringLiteral("˙, 255"));
}

void TestCodeList::spokenAsCurrentCellMoves_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QStringList>("heard");
    // Selected cells are listed column first, in row order.
    QTest::addColumn<QList<QPoint>>("selected");
    const Qt::KeyboardModifier shift = Qt::ShiftModifier;
    const Qt::KeyboardModifier ctrl = Qt::ControlModifier;
    QTest::newRow("down to code 1") << Keys{Qt::Key_Down} << QStringList{"SOH, 1"} << QList<QPoint>{{1, 1}};
    QTest::newRow("page down to code 23") << Keys{Qt::Key_PageDown} << QStringList{"ETB, 23"} << QList<QPoint>{{1, 23}};
    QTest::newRow("ctrl+end to code 255, scrolled into view")
        << Keys{ctrl | Qt::Key_End} << QStringList{"˙, 255"} << QList<QPoint>{{1, 255}};
    // Code 0 belongs to the range but is not heard: it was current already, and only the two moves
    // are announced.
    QTest::newRow("shift+down twice: a range of three")
        << Keys{shift | Qt::Key_Down, shift | Qt::Key_Down} << QStringList{"SOH, 1", "STX, 2"}
        << QList<QPoint>{{1, 0}, {1, 1}, {1, 2}};
    // The current cell does not change, so no focus event may be sent, and the starting cell stays
    // selected.
    QTest::newRow("left stays: nothing said") << Keys{Qt::Key_Left} << QStringList{} << QList<QPoint>{{1, 0}};
}

void TestCodeList::spokenAsCurrentCellMoves()
{
    QFETCH(Keys, keys);
    QFETCH(QStringList, heard);
    QFETCH(QList<QPoint>, selected);
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    // Starts after the grid has gained focus, so the events of showing the window stay out of the
    // log.
    AccessibleEventLog log;
    PressKeys(Grid(), keys);
    QCOMPARE(log.ChildNames(QAccessible::Focus, Grid()), heard);
    // Exactly one cell may report itself focused, and it must be the current one.
    QCOMPARE(FocusedCells(*Grid()), QList<QPoint>{Grid()->CurrentCell()});
    QCOMPARE(SelectedCells(*Grid()), selected);
    // After Ctrl+End or Page Down the new cell lies outside the first view, so this also confirms
    // that it was scrolled into sight.
    QVERIFY(!AccessibleCell(*Grid(), Grid()->CurrentCell())->state().invisible);
}

void TestCodeList::ctrlCCopiesSelectedCodes()
{
    // One code a line; the tab and the line feed as their pictures, so the lines stay as shown.
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    // From code 8, two Shift+Down steps select 8 to 10. Shift+Left then must not draw the numbers
    // into the range, or they would be copied too.
    Grid()->SetCurrentCell(1, 8);
    PressKeys(Grid(), {Qt::ShiftModifier | Qt::Key_Down, Qt::ShiftModifier | Qt::Key_Down,
                       Qt::ShiftModifier | Qt::Key_Left, Qt::ControlModifier | Qt::Key_C});
    // Line feeds stand between the codes only, with none after the last.
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("␈\n␉\n␊"));
}

void TestCodeList::codeHints_data()
{
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("65, a letter") << QPoint(1, 65) << "U+0041 LATIN CAPITAL LETTER A"
                                  << "A  65 (0x41)  U+0041 LATIN CAPITAL LETTER A";
    QTest::newRow("9, a control by its control name") << QPoint(1, 9) << "U+0009 CHARACTER TABULATION"
                                                      << "HT  9 (0x09)  U+0009 CHARACTER TABULATION";
    QTest::newRow("138, code page 1250") << QPoint(1, 138) << "U+0160 LATIN CAPITAL LETTER S WITH CARON"
                                         << "Š  138 (0x8A)  U+0160 LATIN CAPITAL LETTER S WITH CARON";
    QTest::newRow("154, code page 1250") << QPoint(1, 154) << "U+0161 LATIN SMALL LETTER S WITH CARON"
                                         << "š  154 (0x9A)  U+0161 LATIN SMALL LETTER S WITH CARON";
    QTest::newRow("255, the last row") << QPoint(1, 255) << "U+02D9 DOT ABOVE"
                                       << "˙  255 (0xFF)  U+02D9 DOT ABOVE";
    QTest::newRow("152, unassigned in code page 1250")
        << QPoint(1, 152) << "U+0098 (unassigned in code page 1250)"
        << "unassigned  152 (0x98)  U+0098 (unassigned in code page 1250)";
    QTest::newRow("number 7, a label of one byte: nothing") << QPoint(0, 7) << QString() << QString();
    QTest::newRow("number 138: nothing") << QPoint(0, 138) << QString() << QString();
}

void TestCodeList::codeHints()
{
    QFETCH(QPoint, cell);
    QFETCH(QString, description);
    QFETCH(QString, toolTip);
    QVERIFY(ShowActive(*Form()));
    // The row in view first, as a user scrolls to it.
    Grid()->SetCurrentCell(1, cell.y());
    // The scroll above uses column 1 even for a number cell, because the fixed column cannot be
    // current. The tool tip needs the cell in view to have a place to point at.
    QCOMPARE(AccessibleCell(*Grid(), cell)->text(QAccessible::Description), description);
    QCOMPARE(ToolTipOverCell(*Grid(), cell), toolTip);
}

int main(int argc, char** argv)
{
    // Comes before the application object, because Qt sets up its platform and screens when that
    // object is constructed.
    UseLargeOffscreenScreen();
    TApplication app(argc, argv);
    Application->Initialize();
    // Made after Initialize, since the constructor passes Form1 on to the fixture.
    TestCodeList test;
    // The result is zero only when no test failed, so it serves directly as the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_codelist.moc"
