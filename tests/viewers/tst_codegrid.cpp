// The code grid's window, built from its real design resource by the application object.
#include "AccessibleEventLog.h"
#include "AccessibleGrid.h"
#include "CellToolTip.h"
#include "CodePage.h"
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
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <cstdlib>
#include <string>

Q_DECLARE_METATYPE(std::string)

namespace {

// Column and row of a code: ones across, tens down, each moved by one for the labels. Code 65
// gives (1 + 5, 1 + 6) = (6, 7), code 255 gives (6, 26).
QPoint CellOfCode(int code)
{
    return QPoint(1 + code % 10, 1 + code / 10);
}

} // namespace

class TestCodeGrid : public ViewerFixture {
    Q_OBJECT

public:
    // Passes the variable, not a form: the fixture keeps a reference to Form1 and fills it anew
    // for each test.
    TestCodeGrid()
        : ViewerFixture(Form1)
    {}

protected:
    QList<Pixel> LineAndBackgroundPixels() const override;

private slots:
    void cellTexts_data();
    void cellTexts();
    void everyCodeOnceAtItsPlace();
    void labelsReadInOrder();
    void designedLayout();

    void wholeTableVisible();
    void textStartsTwoPixelsInsideCell();
    void controlCodesShowMissingGlyph();
    void layoutAtResolution_data();
    void layoutAtResolution();

    void focusedAtFirstCodeWhenActivated();
    void keyMovesCurrentCell_data();
    void keyMovesCurrentCell();
    void mouseDragSelectsRange();
    void clickOnLabelChangesNothing();
    void typingChangesNoText();

    void readAsTableWithHeaders();
    void everyCodeSpokenWithItsCode();
    void accessibleStateFollowsKeys_data();
    void accessibleStateFollowsKeys();
    void spokenAsCurrentCellMoves_data();
    void spokenAsCurrentCellMoves();
    void copyKeysCopySelectedCodes_data();
    void copyKeysCopySelectedCodes();

    void codeHints_data();
    void codeHints();
    void everyCodeCellTellsItsCharacter();
    void toolTipFollowsTheMouse();

    void typingFindsACode_data();
    void typingFindsACode();
    void keyboardMoveShowsTheCellsToolTip_data();
    void keyboardMoveShowsTheCellsToolTip();
    void toolTipFollowsAnyMoveOfTheCurrentCell_data();
    void toolTipFollowsAnyMoveOfTheCurrentCell();
    void contextMenuCopies_data();
    void contextMenuCopies();
    void cutWindowHidesTheCurrentCellUntilTheMenuKey_data();
    void cutWindowHidesTheCurrentCellUntilTheMenuKey();
};

namespace {

// One byte as a string. The count makes code 0 a string of length one, different from the empty
// text of a cell without a code.
std::string Byte(int code)
{
    return std::string(1, static_cast<char>(code));
}

} // namespace

void TestCodeGrid::cellTexts_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<std::string>("text");
    QTest::newRow("corner is empty") << 0 << 0 << std::string();
    QTest::newRow("first digit label") << 1 << 0 << std::string("0");
    QTest::newRow("last digit label") << 10 << 0 << std::string("9");
    QTest::newRow("first tens label") << 0 << 1 << std::string("0");
    // Row 7 holds the codes 60 to 69, as row 1 begins with code 0: 10 * (7 - 1) = 60.
    QTest::newRow("tens label 60") << 0 << 7 << std::string("60");
    QTest::newRow("last tens label") << 0 << 26 << std::string("250");
    QTest::newRow("code 0 under 0 in row 0") << 1 << 1 << Byte(0);
    QTest::newRow("code 9, the tab") << 10 << 1 << Byte(9);
    QTest::newRow("code 10, the line feed") << 1 << 2 << Byte(10);
    QTest::newRow("code 13, the carriage return") << 4 << 2 << Byte(13);
    QTest::newRow("code 65 under 5 in row 60") << 6 << 7 << std::string("A");
    QTest::newRow("code 249") << 10 << 25 << Byte(249);
    QTest::newRow("code 250") << 1 << 26 << Byte(250);
    QTest::newRow("code 255") << 6 << 26 << Byte(255);
    // Code 256 would be here: 256 codes fill 25 rows of ten and six cells of the last row, so
    // columns 7 to 10 stay empty.
    QTest::newRow("after code 255 empty") << 7 << 26 << std::string();
    QTest::newRow("last cell empty") << 10 << 26 << std::string();
}

void TestCodeGrid::cellTexts()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(std::string, text);
    QCOMPARE(Grid()->Cell(col, row), text);
}

void TestCodeGrid::everyCodeOnceAtItsPlace()
{
    QCOMPARE(Grid()->ColCount(), 11);
    QCOMPARE(Grid()->RowCount(), 27);
    QCOMPARE(Grid()->FixedCols(), 1);
    QCOMPARE(Grid()->FixedRows(), 1);
    // The 256 expected bytes differ, so finding each at its place also shows that none of these
    // cells repeats another.
    for (int code = 0; code < 256; ++code) {
        QCOMPARE(Grid()->Cell(code % 10 + 1, code / 10 + 1), Byte(code));
    }
    for (int col = 7; col <= 10; ++col) {
        QCOMPARE(Grid()->Cell(col, 26), std::string());
    }
}

void TestCodeGrid::labelsReadInOrder()
{
    // Joined with a bar after each cell, the labels are compared in one go with their order; the
    // leading bar is the empty corner.
    std::string column;
    for (int row = 0; row < 27; ++row) {
        column += Grid()->Cell(0, row) + "|";
    }
    QCOMPARE(column, std::string("|0|10|20|30|40|50|60|70|80|90|100|110|120|130|140|150|160|170|180|190|200|"
                                 "210|220|230|240|250|"));
    std::string top;
    for (int col = 0; col < 11; ++col) {
        top += Grid()->Cell(col, 0) + "|";
    }
    QCOMPARE(top, std::string("|0|1|2|3|4|5|6|7|8|9|"));
}

void TestCodeGrid::designedLayout()
{
    QCOMPARE(Form1->windowTitle(), QStringLiteral("ASCII tabulka stránky Win codepage 852"));
    QCOMPARE(Form1->DesignedOuterSize(), QSize(478, 666));
    QCOMPARE(Grid()->objectName(), QStringLiteral("StringGrid1"));
    // Room for the table: less the frame of 2 on each side the view is 453 by 625, and the table
    // with its lines takes 11 * 41 = 451 by 27 * 23 = 621.
    QCOMPARE(Grid()->geometry(), QRect(8, 4, 457, 629));
    QCOMPARE(Grid()->font().pixelSize(), 16);
    QCOMPARE(Form1->font().pixelSize(), 11);
    QCOMPARE(Grid()->DefaultColWidth(), 40);
    QCOMPARE(Grid()->DefaultRowHeight(), 22);
    QCOMPARE(Grid()->frameWidth(), 2);
}

void TestCodeGrid::wholeTableVisible()
{
    QVERIFY(ShowActive(*Form1));
    QVERIFY(!Grid()->verticalScrollBar()->isVisible());
    QVERIFY(!Grid()->horizontalScrollBar()->isVisible());
    const QRect view = Grid()->viewport()->rect();
    for (int row = 0; row < 27; ++row) {
        for (int col = 0; col < 11; ++col) {
            // The rectangle of a cell leaves out its lines; one pixel more to the right and below
            // takes in the line after it.
            const QRect cell = Grid()->CellRect(col, row);
            QVERIFY2(view.contains(cell.adjusted(0, 0, 1, 1)),
                     qPrintable(QStringLiteral("cell %1,%2 not whole in view").arg(col).arg(row)));
        }
    }
    // 11 x 41 by 27 x 23 pixels, lines included, from the view's corner.
    QCOMPARE(Grid()->CellRect(10, 26).bottomRight() + QPoint(1, 1), QPoint(450, 620));
}

QList<ViewerFixture::Pixel> TestCodeGrid::LineAndBackgroundPixels() const
{
    const QColor black = kLabelLineColour;
    const QColor silver = kOrdinaryLineColour;
    // Column c begins at x = 41 * c and its line is at 41 * (c + 1) - 1; rows go likewise by 23.
    // Between codes 21 and 22, in columns 2 and 3 of row 3, the line is at x = 122, and y = 79 is
    // inside the row. Points for a cell's background lie towards the lower right, as text starts
    // at the upper left. The raised label's edges are the first and last of its 22 pixels, 115 and
    // 136 in row 5. The table ends at x = 450.
    return {
        {"black right of the corner", QPoint(40, 10), black},
        {"black below the corner", QPoint(10, 22), black},
        {"black right of label 90", QPoint(40, 10 * 23 + 10), black},
        {"black below digit label 5", QPoint(6 * 41 + 20, 22), black},
        {"black between digit labels 3 and 4", QPoint(5 * 41 - 1, 10), black},
        {"black between labels 240 and 250", QPoint(10, 26 * 23 - 1), black},
        {"silver between codes 21 and 22", QPoint(3 * 41 - 1, 3 * 23 + 10), silver},
        {"silver between codes 33 and 43", QPoint(4 * 41 + 20, 5 * 23 - 1), silver},
        {"silver right of the last column", QPoint(11 * 41 - 1, 5 * 23 + 10), silver},
        {"silver below the last row", QPoint(5 * 41 + 20, 27 * 23 - 1), silver},
        {"label in button colour", QPoint(36, 5 * 23 + 19), QPalette::Button},
        {"label raised: light top", QPoint(30, 5 * 23), QPalette::Light},
        {"label raised: dark bottom", QPoint(30, 5 * 23 + 21), QPalette::Dark},
        {"code cell in window colour", QPoint(3 * 41 + 36, 10 * 23 + 19), QPalette::Base},
        {"window colour past the table", QPoint(452, 300), QPalette::Base},
    };
}

void TestCodeGrid::textStartsTwoPixelsInsideCell()
{
    QVERIFY(ShowActive(*Form1));
    const QImage image = GrabView(*Grid());
    const QFontMetrics metrics(Grid()->font());
    const QRect cell = Grid()->CellRect(6, 7);
    const QRect ink = InkBox(image, cell, Grid()->palette().color(QPalette::Base));
    const QRect glyph = metrics.tightBoundingRect(QStringLiteral("A"));
    // Checked first: an empty cell would have no ink whose place could be compared.
    QVERIFY(!ink.isNull());
    QVERIFY(ink.left() >= cell.left() + 2);
    QVERIFY(ink.top() >= cell.top() + 2);
    // tightBoundingRect measures from the pen's start on the baseline, so its top is negative for
    // an A. Adding the ascent turns the text box's top into the baseline, and left and top then
    // give the exact place of the ink.
    QCOMPARE(ink.left(), cell.left() + 2 + glyph.left());
    QCOMPARE(ink.top(), cell.top() + 2 + metrics.ascent() + glyph.top());
}

void TestCodeGrid::controlCodesShowMissingGlyph()
{
    // The font has no glyph for codes 0 to 31: each, the tab (code 9) too, shows its missing glyph.
    QVERIFY(ShowActive(*Form1));
    // Code 0 is in the current cell, and a mark drawn there for the focus would make it differ
    // from code 1.
    Grid()->clearFocus();
    QTRY_VERIFY(!Grid()->hasFocus());
    const QImage image = GrabView(*Grid());
    const QImage code1 = image.copy(Grid()->CellRect(2, 1));
    // The reference cell must show something, or 32 blank cells would pass as equal. The copy has
    // its own coordinates, from (0, 0), so the search covers its whole rect.
    QVERIFY(!InkBox(code1, code1.rect(), Grid()->palette().color(QPalette::Base)).isNull());
    for (int code = 0; code < 32; ++code) {
        QVERIFY2(image.copy(Grid()->CellRect(1 + code % 10, 1 + code / 10)) == code1,
                 qPrintable(QString::number(code)));
    }
}

void TestCodeGrid::layoutAtResolution_data()
{
    AddDpiRows();
}

// At any resolution the window shows what it shows at 96 dpi: the window, the grid, its cells and
// their text grow by one factor, so the whole table stays in view and no character is cut off.
void TestCodeGrid::layoutAtResolution()
{
    QFETCH(double, dpi);
    // The window from init is at the screen's own resolution; this one takes its place, and
    // cleanup deletes it. A pointer to the old form is dead after this, while Form1 and Grid()
    // lead to the new window.
    RecreateAt(dpi);
    QVERIFY(ShowActive(*Form1));
    const int textHeight = DesignTextHeightAt(dpi);
    // The sizes below go through the one text height that belongs to the resolution, so the parts
    // keep their proportions.
    const auto scaled = [textHeight](int value) { return Scaled(value, textHeight); };

    QCOMPARE(Form1->frameGeometry(), QRect(189, 106, scaled(478), scaled(666)));
    QVERIFY(!Form1->ScrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!Form1->ScrollArea()->verticalScrollBar()->isVisible());
    QCOMPARE(Grid()->geometry(), QRect(scaled(8), scaled(4), scaled(457), scaled(629)));
    QCOMPARE(Grid()->font().pixelSize(), scaled(16));

    // Each cell grows with the grid line after it; the line stays one pixel.
    const int colPitch = scaled(41);
    const int rowPitch = scaled(23);
    // The pitch holds the cell and its line, so the cell is one pixel less: at 96 dpi 41 and 23
    // give 40 by 22.
    QCOMPARE(Grid()->CellRect(6, 7), QRect(6 * colPitch, 7 * rowPitch, colPitch - 1, rowPitch - 1));
    QVERIFY(!Grid()->horizontalScrollBar()->isVisible());
    QVERIFY(!Grid()->verticalScrollBar()->isVisible());
    QVERIFY(Grid()->viewport()->rect().contains(QRect(0, 0, 11 * colPitch, 27 * rowPitch)));

    const QImage image = GrabView(*Grid());
    // Halfway down row 5, clear of the lines above and below it: 5 * 23 + 11 = 126 at 96 dpi.
    const int row5 = 5 * rowPitch + rowPitch / 2;
    // The right edge of the label column has the label's line colour; the next three are ordinary
    // lines: after column 2, after the last column and below the last row.
    QCOMPARE(image.pixelColor(colPitch - 1, row5), kLabelLineColour);
    QCOMPARE(image.pixelColor(3 * colPitch - 1, row5), kOrdinaryLineColour);
    QCOMPARE(image.pixelColor(11 * colPitch - 1, row5), kOrdinaryLineColour);
    QCOMPARE(image.pixelColor(4 * colPitch + colPitch / 2, 27 * rowPitch - 1), kOrdinaryLineColour);

    // The text box starts 2 scaled pixels inside the cell's corner, so the text keeps its place in
    // the cell; each glyph shows whole: its ink is exactly the glyph's own box placed there.
    const QFontMetrics metrics(Grid()->font());
    const QColor base = Grid()->palette().color(QPalette::Base);
    for (const int code : {65, 103, 197}) { // "A"; "g", which reaches lowest; "Ĺ", highest
        const QPoint cell(1 + code % 10, 1 + code / 10);
        const QRect area = Grid()->CellRect(cell.x(), cell.y());
        const QRect glyph = metrics.tightBoundingRect(Grid()->CellText(cell.x(), cell.y()));
        const QRect ink = InkBox(image, area, base);
        // InkBox looks within the cell, so a glyph cut off at its edge would give a smaller box
        // than the font's own and fail here.
        QCOMPARE(ink, glyph.translated(area.left() + scaled(2), area.top() + scaled(2) + metrics.ascent()));
        QVERIFY(area.contains(ink));
    }
}

void TestCodeGrid::focusedAtFirstCodeWhenActivated()
{
    QVERIFY(ShowActive(*Form1));
    // The focus may arrive through the event loop a little after the window is active, hence the
    // wait.
    QTRY_VERIFY(Grid()->hasFocus());
    QCOMPARE(Grid()->CurrentCell(), QPoint(1, 1));
    QCOMPARE(Grid()->Selection(), QRect(1, 1, 1, 1));
}

// The rows also serve accessibleStateFollowsKeys, so a change here changes what is expected of the
// accessible tree. Each starts from (1, 1) in a new window.
void TestCodeGrid::keyMovesCurrentCell_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QRect>("selection");
    const Qt::KeyboardModifier shift = Qt::ShiftModifier;
    const Qt::KeyboardModifier ctrl = Qt::ControlModifier;
    QTest::newRow("right") << Keys{Qt::Key_Right} << QPoint(2, 1) << QRect(2, 1, 1, 1);
    QTest::newRow("left stays off the labels") << Keys{Qt::Key_Left} << QPoint(1, 1) << QRect(1, 1, 1, 1);
    QTest::newRow("up stays off the labels") << Keys{Qt::Key_Up} << QPoint(1, 1) << QRect(1, 1, 1, 1);
    QTest::newRow("end") << Keys{Qt::Key_End} << QPoint(10, 1) << QRect(10, 1, 1, 1);
    QTest::newRow("ctrl+end: the empty last cell") << Keys{ctrl | Qt::Key_End} << QPoint(10, 26) << QRect(10, 26, 1, 1);
    QTest::newRow("down then home") << Keys{Qt::Key_Down, Qt::Key_End, Qt::Key_Home} << QPoint(1, 2)
                                    << QRect(1, 2, 1, 1);
    QTest::newRow("page down: whole table in view, to the last row")
        << Keys{Qt::Key_PageDown} << QPoint(1, 26) << QRect(1, 26, 1, 1);
    // The anchor stays at (1, 1) while the current cell goes to (2, 2); the selection spans both,
    // 2 by 2.
    QTest::newRow("shift+right, shift+down")
        << Keys{shift | Qt::Key_Right, shift | Qt::Key_Down} << QPoint(2, 2) << QRect(1, 1, 2, 2);
    // Ten columns by 26 rows: all cells but the labels, the four empty ones after code 255
    // included.
    QTest::newRow("shift+ctrl+end selects every code")
        << Keys{shift | ctrl | Qt::Key_End} << QPoint(10, 26) << QRect(1, 1, 10, 26);
}

void TestCodeGrid::keyMovesCurrentCell()
{
    QFETCH(Keys, keys);
    QFETCH(QPoint, current);
    QFETCH(QRect, selection);
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    PressKeys(Grid(), keys);
    QCOMPARE(Grid()->CurrentCell(), current);
    QCOMPARE(Grid()->Selection(), selection);
    // Nothing scrolls: the whole table is in view.
    QCOMPARE(Grid()->TopRow(), 1);
    QCOMPARE(Grid()->LeftCol(), 1);
}

void TestCodeGrid::mouseDragSelectsRange()
{
    QVERIFY(ShowActive(*Form1));
    QWidget* view = Grid()->viewport();
    // Set up before the press so that each change of the drag is recorded; the last one must carry
    // the final range.
    QSignalSpy selected(Grid(), &TStringGrid::SelectionChanged);
    QTest::mousePress(view, Qt::LeftButton, {}, Grid()->CellRect(3, 4).center());
    QTest::mouseMove(view, Grid()->CellRect(5, 6).center());
    QTest::mouseMove(view, Grid()->CellRect(8, 9).center());
    QTest::mouseRelease(view, Qt::LeftButton, {}, Grid()->CellRect(8, 9).center());
    QCOMPARE(Grid()->CurrentCell(), QPoint(8, 9));
    // Made from two corners, both included: 6 columns by 6 rows, from the cell pressed to the cell
    // released on.
    QCOMPARE(Grid()->Selection(), QRect(QPoint(3, 4), QPoint(8, 9)));
    QCOMPARE(selected.last().at(0).toRect(), QRect(QPoint(3, 4), QPoint(8, 9)));

    // The range shows in the highlight colour, the current cell in its own.
    const QImage image = GrabView(*Grid());
    QCOMPARE(image.pixelColor(Grid()->CellRect(4, 5).bottomRight() - QPoint(2, 2)),
             Grid()->palette().color(QPalette::Highlight));
    QCOMPARE(image.pixelColor(Grid()->CellRect(8, 9).bottomRight() - QPoint(2, 2)),
             Grid()->palette().color(QPalette::Base));
    QCOMPARE(image.pixelColor(Grid()->CellRect(9, 9).bottomRight() - QPoint(2, 2)),
             Grid()->palette().color(QPalette::Base));
}

void TestCodeGrid::clickOnLabelChangesNothing()
{
    QVERIFY(ShowActive(*Form1));
    QSignalSpy moved(Grid(), &TStringGrid::CurrentCellChanged);
    for (const QPoint label : {QPoint(0, 0), QPoint(0, 7), QPoint(6, 0), QPoint(0, 26)}) {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Grid()->CellRect(label.x(), label.y()).center());
    }
    QCOMPARE(moved.count(), 0);
    QCOMPARE(Grid()->CurrentCell(), QPoint(1, 1));
}

void TestCodeGrid::typingChangesNoText()
{
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    // All 27 * 11 cells, labels included, taken row by row; the check at the end walks in the same
    // order with one running index.
    std::vector<std::string> before;
    for (int row = 0; row < 27; ++row) {
        for (int col = 0; col < 11; ++col) {
            before.push_back(Grid()->Cell(col, row));
        }
    }
    PressKeys(Grid(), {Qt::Key_Right});
    QTest::keyClicks(Grid(), QStringLiteral("Ahoj 123"));
    // Keys that open, end or feed an editor in many grids; here they must change neither a text
    // nor the cell that the typed A found.
    PressKeys(Grid(), {Qt::Key_F2, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Space});
    std::size_t i = 0;
    for (int row = 0; row < 27; ++row) {
        for (int col = 0; col < 11; ++col) {
            QCOMPARE(Grid()->Cell(col, row), before[i++]);
        }
    }
    // Typing searches instead: its first letter found A, and no code begins with the rest.
    QCOMPARE(Grid()->CurrentCell(), CellOfCode(65));
}

void TestCodeGrid::readAsTableWithHeaders()
{
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Grid());
    QCOMPARE(grid->role(), QAccessible::Table);
    // Nothing else in the window names the table: its caption does.
    QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("ASCII tabulka stránky Win codepage 852"));
    // The table interface takes the row first, where the grid's own calls take the column first:
    // cellAt(7, 6) is Cell(6, 7).
    QAccessibleTableInterface* table = grid->tableInterface();
    QCOMPARE(table->rowCount(), 27);
    QCOMPARE(table->columnCount(), 11);

    // Cell (6, 7): row 7, column 6, under the label 5 and right of the label 60.
    QAccessibleInterface* a = table->cellAt(7, 6);
    QCOMPARE(a->role(), QAccessible::Cell);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("A, 65"));
    // The value is the bare text; the name adds the code for the listener.
    QCOMPARE(a->text(QAccessible::Value), QStringLiteral("A"));
    QCOMPARE(a->tableCellInterface()->rowIndex(), 7);
    QCOMPARE(a->tableCellInterface()->columnIndex(), 6);
    const auto columnHeaders = a->tableCellInterface()->columnHeaderCells();
    QCOMPARE(columnHeaders.size(), 1);
    // Label cells take the role of any cell, so that AT-SPI tells their row and column right.
    QCOMPARE(columnHeaders.first()->role(), QAccessible::Cell);
    QCOMPARE(columnHeaders.first()->tableCellInterface()->rowIndex(), 0);
    QCOMPARE(columnHeaders.first()->text(QAccessible::Name), QStringLiteral("5"));
    const auto rowHeaders = a->tableCellInterface()->rowHeaderCells();
    QCOMPARE(rowHeaders.size(), 1);
    QCOMPARE(rowHeaders.first()->role(), QAccessible::Cell);
    QCOMPARE(rowHeaders.first()->tableCellInterface()->columnIndex(), 0);
    QCOMPARE(rowHeaders.first()->text(QAccessible::Name), QStringLiteral("60"));
    QCOMPARE(table->columnDescription(6), QStringLiteral("5"));
    QCOMPARE(table->rowDescription(7), QStringLiteral("60"));
    QCOMPARE(table->rowDescription(26), QStringLiteral("250"));

    // The empty cells after code 255 and the corner say nothing.
    QCOMPARE(table->cellAt(26, 7)->text(QAccessible::Name), QString());
    QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QString());
}

void TestCodeGrid::everyCodeSpokenWithItsCode()
{
    // Its character (or the name of one that shows nothing) and then its code: never empty, never
    // a control character, codes 0 to 31 included.
    for (int code = 0; code < 256; ++code) {
        const QString name = AccessibleCell(*Grid(), QPoint(code % 10 + 1, code / 10 + 1))->text(QAccessible::Name);
        const QString suffix = QStringLiteral(", %1").arg(code);
        // The ending alone would also fit a name that is nothing but the comma and the code, hence
        // the length.
        QVERIFY2(name.endsWith(suffix) && name.size() > suffix.size(), qPrintable(name));
        for (const QChar character : name) {
            QVERIFY2(character.isPrint(), qPrintable(suffix));
        }
    }
}

void TestCodeGrid::accessibleStateFollowsKeys_data()
{
    // The same keys and results as for the grid itself: what a screen reader sees must agree with
    // CurrentCell and Selection.
    keyMovesCurrentCell_data();
}

void TestCodeGrid::accessibleStateFollowsKeys()
{
    QFETCH(Keys, keys);
    QFETCH(QPoint, current);
    QFETCH(QRect, selection);
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    PressKeys(Grid(), keys);
    // The whole list is compared, so a cell left marked as focused after the move would show up.
    QCOMPARE(FocusedCells(*Grid()), QList<QPoint>{current});
    QCOMPARE(SelectedCells(*Grid()), CellsOf(selection));
    QCOMPARE(PlaceOf(QAccessible::queryAccessibleInterface(Grid())->focusChild()), current);
}

void TestCodeGrid::spokenAsCurrentCellMoves_data()
{
    QTest::addColumn<Keys>("keys");
    // One name for each focus event, in order, so an extra or missing event fails as well as a
    // wrong name.
    QTest::addColumn<QStringList>("heard");
    const Qt::KeyboardModifier shift = Qt::ShiftModifier;
    const Qt::KeyboardModifier ctrl = Qt::ControlModifier;
    QTest::newRow("right to code 1") << Keys{Qt::Key_Right} << QStringList{"SOH, 1"};
    QTest::newRow("end to code 9, the tab") << Keys{Qt::Key_End} << QStringList{"HT, 9"};
    // Five steps right pass codes 1 to 5, then each of six steps down adds ten: 15, 25, up to 65.
    QTest::newRow("down the column of 5 to code 65")
        << Keys{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down,
                Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Down}
        << QStringList{"SOH, 1", "STX, 2", "ETX, 3", "EOT, 4", "ENQ, 5", "SI, 15",
                       "EM, 25", "#, 35",  "-, 45",  "7, 55",  "A, 65"};
    // From (10, 26) back to (6, 26) there are four empty cells on the way, columns 10 to 7. Each
    // still gives an event, with an empty name.
    QTest::newRow("ctrl+end, then left to code 255")
        << Keys{ctrl | Qt::Key_End, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}
        << QStringList{"", "", "", "", "˙, 255"};
    QTest::newRow("shift+right: the new end of the range") << Keys{shift | Qt::Key_Right} << QStringList{"SOH, 1"};
    QTest::newRow("up against the labels: nothing said") << Keys{Qt::Key_Up} << QStringList{};
}

void TestCodeGrid::spokenAsCurrentCellMoves()
{
    QFETCH(Keys, keys);
    QFETCH(QStringList, heard);
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    // Made after the grid has the focus, so the events of the activation are not counted with
    // those of the keys.
    AccessibleEventLog log;
    PressKeys(Grid(), keys);
    QCOMPARE(log.ChildNames(QAccessible::Focus, Grid()), heard);
}

void TestCodeGrid::copyKeysCopySelectedCodes_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("copied");
    const QKeyCombination ctrlC(Qt::ControlModifier, Qt::Key_C);
    QTest::newRow("one code") << QPoint(6, 7) << QPoint(6, 7) << ctrlC << "A";
    QTest::newRow("a row, left to right") << QPoint(6, 7) << QPoint(8, 7) << ctrlC << "ABC";
    QTest::newRow("two rows, a line feed between") << QPoint(6, 7) << QPoint(8, 8) << ctrlC << "ABC\nKLM";
    QTest::newRow("selected upwards, copied in reading order") << QPoint(8, 8) << QPoint(6, 7) << ctrlC << "ABC\nKLM";
    QTest::newRow("Ctrl+Insert") << QPoint(6, 7) << QPoint(7, 7) << QKeyCombination(Qt::ControlModifier, Qt::Key_Insert)
                                 << "AB";
    // Codes 0 to 19. The line feed code is copied as its picture, so the one real line feed in the
    // text is the break between the rows.
    QTest::newRow("control codes as their pictures, tab and line feed too")
        << QPoint(1, 1) << QPoint(10, 2) << ctrlC << QString::fromUtf8("␀␁␂␃␄␅␆␇␈␉\n␊␋␌␍␎␏␐␑␒␓");
    QTest::newRow("DEL as its picture, its neighbours as they are")
        << QPoint(7, 13) << QPoint(9, 13) << ctrlC << QString::fromUtf8("~␡€");
    QTest::newRow("drawn by code page 1250") << QPoint(9, 14) << QPoint(10, 14) << ctrlC << QString::fromUtf8("Š‹");
    // Two steps left from code 61 reach code 60 in column 1 and stop there, as column 0 holds
    // labels. In reading order that is "<" and then "=".
    QTest::newRow("the labels are not copied") << QPoint(2, 7) << QPoint(0, 7) << ctrlC << "<=";
    QTest::newRow("the empty cells after code 255 add nothing")
        << QPoint(5, 26) << QPoint(10, 26) << ctrlC << QString::fromUtf8("ţ˙");
}

void TestCodeGrid::copyKeysCopySelectedCodes()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, copied);
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    // A known text first: a key that copied nothing would leave it there and fail, rather than
    // pass on what an earlier row copied.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // As a user selects: from one cell, Shift and the arrow keys towards the other.
    Grid()->SetCurrentCell(from.x(), from.y());
    // Keys(n, key) is the key n times, so a difference of 0 presses nothing. From (8, 8) to (6, 7)
    // it is Shift+Left twice here and Shift+Up once below.
    PressKeys(Grid(), Keys(std::abs(to.x() - from.x()),
                           Qt::ShiftModifier | (to.x() > from.x() ? Qt::Key_Right : Qt::Key_Left)));
    PressKeys(Grid(),
              Keys(std::abs(to.y() - from.y()), Qt::ShiftModifier | (to.y() > from.y() ? Qt::Key_Down : Qt::Key_Up)));
    PressKeys(Grid(), {key});
    QCOMPARE(QApplication::clipboard()->text(), copied);
}

void TestCodeGrid::codeHints_data()
{
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("65, a letter") << CellOfCode(65) << "U+0041 LATIN CAPITAL LETTER A"
                                  << "A  65 (0x41)  U+0041 LATIN CAPITAL LETTER A";
    QTest::newRow("9, a control by its control name") << CellOfCode(9) << "U+0009 CHARACTER TABULATION"
                                                      << "HT  9 (0x09)  U+0009 CHARACTER TABULATION";
    QTest::newRow("127, the last control") << CellOfCode(127) << "U+007F DELETE"
                                           << "DEL  127 (0x7F)  U+007F DELETE";
    QTest::newRow("138, code page 1250") << CellOfCode(138) << "U+0160 LATIN CAPITAL LETTER S WITH CARON"
                                         << "Š  138 (0x8A)  U+0160 LATIN CAPITAL LETTER S WITH CARON";
    QTest::newRow("154, code page 1250") << CellOfCode(154) << "U+0161 LATIN SMALL LETTER S WITH CARON"
                                         << "š  154 (0x9A)  U+0161 LATIN SMALL LETTER S WITH CARON";
    QTest::newRow("255, the last code") << CellOfCode(255) << "U+02D9 DOT ABOVE"
                                        << "˙  255 (0xFF)  U+02D9 DOT ABOVE";
    QTest::newRow("129, unassigned in code page 1250")
        << CellOfCode(129) << "U+0081 (unassigned in code page 1250)"
        << "unassigned  129 (0x81)  U+0081 (unassigned in code page 1250)";
    QTest::newRow("label 60: nothing") << QPoint(0, 7) << QString() << QString();
    QTest::newRow("label 5: nothing") << QPoint(6, 0) << QString() << QString();
    QTest::newRow("empty cell after 255: nothing") << QPoint(7, 26) << QString() << QString();
}

void TestCodeGrid::codeHints()
{
    QFETCH(QPoint, cell);
    QFETCH(QString, description);
    QFETCH(QString, toolTip);
    QVERIFY(ShowActive(*Form()));
    QCOMPARE(AccessibleCell(*Grid(), cell)->text(QAccessible::Description), description);
    QCOMPARE(ToolTipOverCell(*Grid(), cell), toolTip);
}

void TestCodeGrid::everyCodeCellTellsItsCharacter()
{
    // A code point and a name from the Unicode database, or the code page's gap, for all 256.
    const QRegularExpression named(QStringLiteral("^U\\+[0-9A-F]{4} [A-Z][A-Z0-9 -]+$"));
    // Filled in ascending order by the loop, so the comparison at the end covers which codes are
    // gaps and how many.
    QList<int> unassigned;
    for (int code = 0; code < 256; ++code) {
        const QString description = AccessibleCell(*Grid(), CellOfCode(code))->text(QAccessible::Description);
        // Four hexadecimal digits with leading zeros, as in U+0041 for 65. arg writes the digits
        // in lower case, so the check turns them to capitals.
        const QString codePoint = QStringLiteral("U+%1").arg(
            unsigned(DecodeCp1250(static_cast<unsigned char>(code)).unicode()), 4, 16, QLatin1Char('0'));
        QVERIFY2(description.startsWith(codePoint.toUpper() + QLatin1Char(' ')), qPrintable(description));
        if (description.endsWith(QLatin1String(" (unassigned in code page 1250)"))) {
            unassigned.append(code);
        } else {
            QVERIFY2(named.match(description).hasMatch(), qPrintable(description));
        }
    }
    // The extra parentheses keep the macro from taking the commas in the braces as its own.
    QCOMPARE(unassigned, (QList<int>{0x81, 0x83, 0x88, 0x90, 0x98}));
}

void TestCodeGrid::toolTipFollowsTheMouse()
{
    QVERIFY(ShowActive(*Form()));
    QCOMPARE(ToolTipOverCell(*Grid(), CellOfCode(65)), QStringLiteral("A  65 (0x41)  U+0041 LATIN CAPITAL LETTER A"));
    // Straight on to the next cell, with the first tooltip still up: it tells the new cell.
    const QPoint next = Grid()->CellRect(CellOfCode(66).x(), CellOfCode(66).y()).center();
    // The event carries the point twice, in the viewport's coordinates and on the screen, and goes
    // straight to the viewport without waiting for the mouse to rest.
    QHelpEvent help(QEvent::ToolTip, next, Grid()->viewport()->mapToGlobal(next));
    QApplication::sendEvent(Grid()->viewport(), &help);
    QCOMPARE(QToolTip::text(), QStringLiteral("B  66 (0x42)  U+0042 LATIN CAPITAL LETTER B"));
    QVERIFY(QToolTip::isVisible());
    // On to a label: the tooltip goes.
    const QPoint label = Grid()->CellRect(0, 7).center();
    QHelpEvent away(QEvent::ToolTip, label, Grid()->viewport()->mapToGlobal(label));
    QApplication::sendEvent(Grid()->viewport(), &away);
    // Qt may hide a tooltip after a short delay, so this waits where the text above could be
    // checked at once.
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TestCodeGrid::typingFindsACode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");
    QTest::newRow("a letter") << "A" << 65;
    QTest::newRow("a code page 1250 letter") << "á" << 0xE1;
    QTest::newRow("a space") << " " << 32;
    QTest::newRow("one digit: the digit") << "6" << 54;
    QTest::newRow("two digits: the code") << "65" << 65;
    QTest::newRow("three digits") << "200" << 200;
    QTest::newRow("a leading zero: a control code") << "09" << 9;
    QTest::newRow("past the last code: nowhere") << "256" << 0;
    QTest::newRow("past the last code, one key repeated: nowhere") << "999" << 0;
}

void TestCodeGrid::typingFindsACode()
{
    QFETCH(QString, typed);
    QFETCH(int, code);
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    TypeText(Grid(), typed);
    QCOMPARE(Grid()->CurrentCell(), CellOfCode(code));
}

void TestCodeGrid::keyboardMoveShowsTheCellsToolTip_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("an arrow key") << Keys{Qt::Key_Right} << QString() << CellOfCode(1)
                                  << "SOH  1 (0x01)  U+0001 START OF HEADING";
    QTest::newRow("a range") << Keys{Qt::ShiftModifier | Qt::Key_Down} << QString() << CellOfCode(10)
                             << "LF  10 (0x0A)  U+000A LINE FEED";
    QTest::newRow("a typed code") << Keys{} << "138" << CellOfCode(138)
                                  << "Š  138 (0x8A)  U+0160 LATIN CAPITAL LETTER S WITH CARON";
    QTest::newRow("an empty cell after the last code: none")
        << Keys{Qt::ControlModifier | Qt::Key_End} << QString() << QPoint(10, 26) << QString();
}

void TestCodeGrid::keyboardMoveShowsTheCellsToolTip()
{
    QFETCH(Keys, keys);
    QFETCH(QString, typed);
    QFETCH(QPoint, cell);
    QFETCH(QString, toolTip);
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    PressKeys(Grid(), keys);
    TypeText(Grid(), typed);
    QCOMPARE(Grid()->CurrentCell(), cell);
    if (toolTip.isEmpty()) {
        QTRY_VERIFY(!QToolTip::isVisible());
        return;
    }
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), toolTip);
    QVERIFY(ToolTipAtCell(*Grid(), cell));
}

void TestCodeGrid::toolTipFollowsAnyMoveOfTheCurrentCell_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("toolTip"); // empty: none shows
    const QString b = QStringLiteral("B  66 (0x42)  U+0042 LATIN CAPITAL LETTER B");
    QTest::newRow("an assistive focus") << "focus" << CellOfCode(66) << b;
    QTest::newRow("an assistive selection") << "select" << CellOfCode(66) << b;
    QTest::newRow("the program") << "program" << CellOfCode(66) << b;
    QTest::newRow("to an empty cell: the tooltip goes") << "focus" << QPoint(10, 26) << QString();
}

void TestCodeGrid::toolTipFollowsAnyMoveOfTheCurrentCell()
{
    QFETCH(QString, how);
    QFETCH(QPoint, cell);
    QFETCH(QString, toolTip);
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    TypeText(Grid(), QStringLiteral("65"));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("A  65 (0x41)  U+0041 LATIN CAPITAL LETTER A"));

    if (how == QLatin1String("program")) {
        Grid()->SetCurrentCell(cell.x(), cell.y());
    } else {
        QAccessibleActionInterface* actions = AccessibleCell(*Grid(), cell)->actionInterface();
        QVERIFY(actions);
        actions->doAction(how == QLatin1String("focus") ? QAccessibleActionInterface::setFocusAction()
                                                        : QAccessibleActionInterface::toggleAction());
    }
    QCOMPARE(Grid()->CurrentCell(), cell);
    if (toolTip.isEmpty()) {
        QTRY_VERIFY(!QToolTip::isVisible());
        return;
    }
    QTRY_COMPARE(QToolTip::text(), toolTip);
    QVERIFY(QToolTip::isVisible());
    QVERIFY(ToolTipAtCell(*Grid(), cell));
}

void TestCodeGrid::contextMenuCopies_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("copied");
    const auto menuKey = QKeyCombination(Qt::Key_Menu);
    const auto shiftF10 = Qt::ShiftModifier | Qt::Key_F10;
    const QString a = QStringLiteral("A  65 (0x41)  U+0041 LATIN CAPITAL LETTER A");
    const QString sCaron = QStringLiteral("Š  138 (0x8A)  U+0160 LATIN CAPITAL LETTER S WITH CARON");
    const QString tab = QStringLiteral("HT  9 (0x09)  U+0009 CHARACTER TABULATION");
    QTest::newRow("the selection") << "A" << menuKey << a << "Kopírovat"
                                   << "A";
    QTest::newRow("the selection: a control code as its picture") << "09" << menuKey << tab << "Kopírovat"
                                                                  << "␉";
    QTest::newRow("the selection: an unassigned code as the replacement character")
        << "129" << menuKey << "unassigned  129 (0x81)  U+0081 (unassigned in code page 1250)"
        << "Kopírovat" << QStringLiteral("\uFFFD");
    QTest::newRow("decimal") << "A" << shiftF10 << a << "Kopírovat kód desítkově (65)"
                             << "65";
    QTest::newRow("hexadecimal") << "138" << menuKey << sCaron << "Kopírovat kód šestnáctkově (0x8A)"
                                 << "0x8A";
    QTest::newRow("U+") << "138" << menuKey << sCaron << "Kopírovat kód Unicode (U+0160)"
                        << "U+0160";
    QTest::newRow("the name") << "138" << shiftF10 << sCaron << "Kopírovat název znaku"
                              << "LATIN CAPITAL LETTER S WITH CARON";
    QTest::newRow("the name of a control code") << "09" << menuKey << tab << "Kopírovat název znaku"
                                                << "CHARACTER TABULATION";
    QTest::newRow("by the mouse: the cell clicked")
        << "A" << QKeyCombination() << "B  66 (0x42)  U+0042 LATIN CAPITAL LETTER B"
        << "Kopírovat kód desítkově"
        << "66";
}

void TestCodeGrid::contextMenuCopies()
{
    QFETCH(QString, typed);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, heading);
    QFETCH(QString, item);
    QFETCH(QString, copied);
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    TypeText(Grid(), typed);
    QPoint cell = Grid()->CurrentCell();
    if (key == QKeyCombination()) {
        // A right click on the next cell, outside the selection, makes it current first.
        cell += QPoint(1, 0);
        const QPoint at = Grid()->CellRect(cell.x(), cell.y()).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, Grid()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(Grid()->viewport(), &click);
    } else {
        PressKeys(Grid(), {key});
    }
    QMenu* menu = OpenContextMenu();
    QVERIFY(menu);
    QCOMPARE(Grid()->CurrentCell(), cell);
    // Its heading tells what the cell is, as its tooltip does.
    QCOMPARE(MenuHeading(*menu), heading);
    QAction* action = MenuItem(*menu, item);
    QVERIFY(action);
    // Emptied so that a text left by an earlier row cannot pass for what the chosen entry copies.
    QApplication::clipboard()->clear();
    QVERIFY(Choose(*menu, *action));
    QCOMPARE(QApplication::clipboard()->text(), copied);
}

void TestCodeGrid::cutWindowHidesTheCurrentCellUntilTheMenuKey_data()
{
    AddDpiRows();
}

void TestCodeGrid::cutWindowHidesTheCurrentCellUntilTheMenuKey()
{
    QFETCH(double, dpi);
    RecreateAt(dpi);
    QVERIFY(ShowActive(*Form1));
    QTRY_VERIFY(Grid()->hasFocus());
    // Cut as a small screen cuts it: the form scrolls its controls with bars of its own, and a
    // keyboard move leaves it still, so the current cell goes out of the window.
    Form1->resize(120, 90);
    QTRY_VERIFY(Form1->ScrollArea()->verticalScrollBar()->isVisible());
    TypeText(Grid(), QStringLiteral("138"));
    const QPoint cell = CellOfCode(138);
    QCOMPARE(Grid()->CurrentCell(), cell);
    // Out of the window, the cell is not reported as showing, nor is its tooltip shown away from it.
    QVERIFY(AccessibleCell(*Grid(), cell)->state().invisible);
    QTRY_VERIFY(!QToolTip::isVisible());

    PressKeys(Grid(), {Qt::Key_Menu});
    QMenu* menu = OpenContextMenu();
    QVERIFY(menu);
    const QRect area = Grid()->CellRect(cell.x(), cell.y());
    const QWidget* window = Form1->ScrollArea()->viewport();
    const QRect inWindow(window->mapFromGlobal(Grid()->viewport()->mapToGlobal(area.topLeft())), area.size());
    QVERIFY2(window->rect().contains(inWindow),
             qPrintable(QStringLiteral("cell at %1, %2 of the window").arg(inWindow.x()).arg(inWindow.y())));
    QVERIFY(!AccessibleCell(*Grid(), cell)->state().invisible);
    QVERIFY2(OpenedAt(*menu, Grid()->viewport()->mapToGlobal(area.bottomLeft())),
             qPrintable(QStringLiteral("menu at %1, %2").arg(menu->x()).arg(menu->y())));
    menu->close();
}

int main(int argc, char** argv)
{
    // Comes before the application object, since Qt sets up its platform and screens when that is
    // constructed. The window is 478 by 666 as designed and larger at higher resolutions, so it
    // needs the room.
    UseLargeOffscreenScreen();
    TApplication app(argc, argv);
    Application->Initialize();
    // Constructed after the application but without a window: the fixture's constructor stores two
    // functions, and init builds the first form when a test begins.
    TestCodeGrid test;
    // The result counts the failed tests, so the program's exit code is 0 when they all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_codegrid.moc"
