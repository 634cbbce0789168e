// The string grid control on its own: cell storage, geometry, painting and input.
#include "ContextMenu.h"
#include "GridImage.h"
#include "PressKeys.h"
#include "ShowActive.h"
#include "TForm.h"
#include "TStringGrid.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>
#include <optional>
#include <string>

// Values of test columns travel through Qt's meta-type system, so these types are declared to it
// for addColumn and QFETCH.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

// Colours far apart from each other, so a pixel tells which role painted it.
QPalette DistinctPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::Text, QColor(0, 0, 0));
    palette.setColor(QPalette::Button, QColor(200, 100, 40));
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 120));
    palette.setColor(QPalette::Light, QColor(250, 250, 150));
    palette.setColor(QPalette::Dark, QColor(90, 30, 10));
    palette.setColor(QPalette::Highlight, QColor(20, 60, 220));
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 0));
    return palette;
}

// 6 columns x 40 rows, one label column and row, 40 x 22 cells (41 x 23 with their lines). The
// view holds the label row, 5 whole rows and 10 pixels of a sixth, and all 6 columns.
constexpr int kViewHeight = 6 * 23 + 10;

std::unique_ptr<TStringGrid> MakeGrid()
{
    auto grid = std::make_unique<TStringGrid>();
    grid->setPalette(DistinctPalette());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    grid->setFont(font);
    grid->setProperty("ColCount", 6);
    grid->setProperty("RowCount", 40);
    grid->setProperty("DefaultColWidth", 40);
    grid->setProperty("DefaultRowHeight", 22);
    grid->SetScrollBars(TStringGrid::Bars::Vertical);
    grid->resize(6 * 41 + 60, kViewHeight + 2 * grid->frameWidth());
    return grid;
}

// Gives false if the window can't be activated or the grid doesn't get the focus, so callers wrap
// it in QVERIFY. Key handling, the focus frame and painting are tested only after this succeeds.
bool ShowAndFocus(TStringGrid& grid)
{
    if (!ShowActive(grid)) {
        return false;
    }
    grid.setFocus();
    return grid.hasFocus();
}

// Collects the regions that a widget is asked to paint.
class PaintRecorder : public QObject {
public:
    // The recorder has to outlive no one: Qt drops an event filter when the filter object is
    // destroyed, and a recorder declared after its grid goes first.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Regions add up over several paint events until a test resets the member.
            region += static_cast<QPaintEvent*>(event)->region();
        }
        // The event is only watched. Returning true would swallow it, and the widget would never
        // paint.
        return false;
    }
};

// A form of one grid, built from a design as the programs' forms are.
class TGridForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(TStringGrid* StringGrid1 MEMBER StringGrid1)

public:
    TStringGrid* StringGrid1 = nullptr;
};

// A design of TGridForm whose grid has settings (JSON members) beside its place.
QJsonObject GridDesign(const QString& settings)
{
    const QString json = QStringLiteral(R"({ "Name": "GridForm", "Left": 0, "Top": 0, "Width": 300, "Height": 200,
        "Font": { "Name": "MS Sans Serif", "Height": 11 },
        "Controls": [ { "Class": "TStringGrid", "Name": "StringGrid1", "Left": 0, "Top": 0, "Width": 250,
                        "Height": 150, %1 } ] })")
                             .arg(settings);
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

} // namespace

class TestStringGrid : public QObject {
    Q_OBJECT

private slots:
    void typingFindsACellByItsText_data();
    void typingFindsACellByItsText();
    void aPauseStartsANewSearch();
    void contextMenuOfTheCurrentCell_data();
    void contextMenuOfTheCurrentCell();
    void cellKeepsExactBytes_data();
    void cellKeepsExactBytes();
    void indexOutsideGridThrows_data();
    void indexOutsideGridThrows();
    void designSettingsApplyAsProperties();
    void badDesignSettingsFail_data();
    void badDesignSettingsFail();
    void badSettingsThrow();
    void startsAtFirstOrdinaryCell();

    void cellAtPoint_data();
    void cellAtPoint();
    void cellRectFollowsScrolling();

    void gridLinesAndBackgrounds_data();
    void gridLinesAndBackgrounds();
    void textStartsTwoPixelsInsideCell();
    void controlBytesDrawAsGlyphs_data();
    void controlBytesDrawAsGlyphs();
    void controlCodesShowMissingGlyph_data();
    void controlCodesShowMissingGlyph();
    void selectedRangeInHighlightExceptCurrent();
    void focusFrameOnlyWithFocus();
    void repaintsOnlyChangedCells();

    void keyMovesCurrentCell_data();
    void keyMovesCurrentCell();
    void shiftKeysSelectRange_data();
    void shiftKeysSelectRange();
    void shiftDoesNotSelectWithoutRangeSelect();
    void pageDownScrollsByWholeRows();
    void typingChangesNothing();

    void clickMakesCellCurrent();
    void clickOnLabelChangesNothing_data();
    void clickOnLabelChangesNothing();
    void dragSelectsRange();
    void dragPastBottomEdgeScrolls();
    void thumbDragMovesViewOnRelease();
};

void TestStringGrid::cellKeepsExactBytes_data()
{
    QTest::addColumn<std::string>("text");
    // The length is given because a string made from the literal "\0" would end at that byte and
    // be empty.
    QTest::newRow("code 0") << std::string(1, '\0');
    QTest::newRow("tab") << std::string("\t");
    QTest::newRow("line feed and carriage return") << std::string("\n\r");
    QTest::newRow("code 255") << std::string(1, '\xff');
    // Without the length 3 the constructor would stop at the zero and keep only "a".
    QTest::newRow("zero inside text") << std::string("a\0b", 3);
    QTest::newRow("empty") << std::string();
    QTest::newRow("decimal label") << std::string("250");
}

void TestStringGrid::cellKeepsExactBytes()
{
    QFETCH(std::string, text);
    auto grid = MakeGrid();
    grid->SetCell(3, 7, text);
    QCOMPARE(grid->Cell(3, 7), text);
    QCOMPARE(grid->Cell(3, 7).size(), text.size());
    QCOMPARE(grid->Cell(4, 7), std::string());
    // The cell source is told the same bytes, with the cell's place; a label says it is one.
    const CellData data = grid->DataOf(3, 7);
    QCOMPARE(data.bytes, text);
    QCOMPARE(data.place, QPoint(3, 7));
    QVERIFY(!data.label);
    grid->SetCell(0, 7, text);
    QCOMPARE(grid->DataOf(0, 7).bytes, text);
    QVERIFY(grid->DataOf(0, 7).label);
}

void TestStringGrid::indexOutsideGridThrows_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::newRow("negative column") << -1 << 0;
    // Columns run from 0 to 5 and rows from 0 to 39, so 6 and 40 are the first indexes past the
    // end.
    QTest::newRow("column past last") << 6 << 0;
    QTest::newRow("negative row") << 0 << -1;
    QTest::newRow("row past last") << 0 << 40;
}

void TestStringGrid::indexOutsideGridThrows()
{
    QFETCH(int, col);
    QFETCH(int, row);
    auto grid = MakeGrid();
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid->Cell(col, row));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid->SetCell(col, row, "x"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid->DataOf(col, row));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid->SetCurrentCell(col, row));
}

void TestStringGrid::designSettingsApplyAsProperties()
{
    // A design's values arrive from JSON: numbers as doubles, settings by their names.
    TGridForm form;
    form.ApplyDesign(GridDesign(R"("ColCount": 11, "RowCount": 27, "FixedRows": 0, "ScrollBars": "None",
                                   "BorderStyle": "Single", "Options": ["FixedVertLine", "VertLine", "RangeSelect"])"),
                     96);
    const TStringGrid& grid = *form.StringGrid1;
    QCOMPARE(grid.ColCount(), 11);
    QCOMPARE(grid.RowCount(), 27);
    QCOMPARE(grid.FixedRows(), 0);
    QCOMPARE(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(grid.frameWidth(), 2);
    QCOMPARE(grid.Options(),
             TStringGrid::OptionFlags(TStringGrid::Option::FixedVertLine | TStringGrid::Option::VertLine |
                                      TStringGrid::Option::RangeSelect));
    // Without ThumbTracking in the list a dragged scroll box moves the view only when released.
    QVERIFY(!grid.verticalScrollBar()->hasTracking());

    form.ApplyDesign(GridDesign(R"("ScrollBars": "Vertical", "BorderStyle": "None", "Options": [])"), 96);
    QCOMPARE(form.StringGrid1->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(form.StringGrid1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form.StringGrid1->frameWidth(), 0);
    QCOMPARE(form.StringGrid1->Options(), TStringGrid::OptionFlags());
}

void TestStringGrid::badDesignSettingsFail_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("named");
    QTest::newRow("an unknown option") << R"("Options": ["VertLine", "Editing"])"
                                       << "Editing";
    QTest::newRow("options that are no names") << R"("Options": [4])"
                                               << "\"Options\"";
    QTest::newRow("unknown scroll bars") << R"("ScrollBars": "Sideways")"
                                         << "Sideways";
    QTest::newRow("an unknown border") << R"("BorderStyle": "Double")"
                                       << "Double";
    QTest::newRow("labels only") << R"("ColCount": 2, "FixedCols": 2)"
                                 << "\"FixedCols\"";
}

void TestStringGrid::badDesignSettingsFail()
{
    QFETCH(QString, settings);
    QFETCH(QString, named);
    TGridForm form;
    QString message;
    try {
        form.ApplyDesign(GridDesign(settings), 96);
    } catch (const std::runtime_error& error) {
        message = QString::fromStdString(error.what());
    }
    QVERIFY2(message.contains(named), qPrintable(message));
}

void TestStringGrid::badSettingsThrow()
{
    TStringGrid grid;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, grid.SetFixedCols(grid.ColCount()));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, grid.SetRowCount(0));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.SetCurrentCell(0, 1));
}

void TestStringGrid::startsAtFirstOrdinaryCell()
{
    auto grid = MakeGrid();
    QCOMPARE(grid->CurrentCell(), QPoint(1, 1));
    // A change of the labels puts the current cell back at the first ordinary one. Two label
    // columns make that column 2. With no label rows it is row 0, although row 1, where the cell
    // was, would still be an ordinary row.
    grid->SetFixedCols(2);
    grid->SetFixedRows(0);
    QCOMPARE(grid->CurrentCell(), QPoint(2, 0));
    // Selection is a QRect in cells, not pixels: x is the column, y the row, and a single cell has
    // size 1 x 1.
    QCOMPARE(grid->Selection(), QRect(2, 0, 1, 1));
}

void TestStringGrid::cellAtPoint_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<std::optional<QPoint>>("cell");
    QTest::newRow("corner label") << QPoint(0, 0) << std::optional(QPoint(0, 0));
    QTest::newRow("last pixel inside label") << QPoint(39, 21) << std::optional(QPoint(0, 0));
    // Cell (0, 0) is 40 pixels wide, so its own pixels end at 39. The line at 40 counts as part of
    // it, and column 1 starts at 41.
    QTest::newRow("line right of label belongs to it") << QPoint(40, 5) << std::optional(QPoint(0, 0));
    QTest::newRow("line below label belongs to it") << QPoint(5, 22) << std::optional(QPoint(0, 0));
    QTest::newRow("first pixel of next column") << QPoint(41, 0) << std::optional(QPoint(1, 0));
    QTest::newRow("first ordinary cell") << QPoint(41, 23) << std::optional(QPoint(1, 1));
    // 5 * 41 + 40 = 245 is the line of column 5, the last pixel that belongs to any column.
    QTest::newRow("last column") << QPoint(5 * 41 + 40, 30) << std::optional(QPoint(5, 1));
    QTest::newRow("right of last column") << QPoint(6 * 41, 30) << std::optional<QPoint>();
    // Row 6 starts at 138 in a view 148 pixels high. Only its top 10 pixels show, but they can
    // still be hit.
    QTest::newRow("partly shown row") << QPoint(50, 6 * 23 + 5) << std::optional(QPoint(1, 6));
    // Points outside the view can arrive while the mouse is dragged, and they give no cell.
    QTest::newRow("left of the view") << QPoint(-1, 30) << std::optional<QPoint>();
}

void TestStringGrid::cellAtPoint()
{
    QFETCH(QPoint, point);
    QFETCH(std::optional<QPoint>, cell);
    auto grid = MakeGrid();
    QVERIFY(ShowAndFocus(*grid));
    QCOMPARE(grid->CellAt(point), cell);
    if (cell) {
        // The other function of the pair agrees: the cell's area plus its lines holds the point.
        QVERIFY(grid->CellRect(cell->x(), cell->y()).adjusted(0, 0, 1, 1).contains(point));
    }
}

void TestStringGrid::cellRectFollowsScrolling()
{
    auto grid = MakeGrid();
    QVERIFY(ShowAndFocus(*grid));
    // With nothing scrolled, a cell starts at its column times 41 and its row times 23; the rect
    // leaves out the lines.
    QCOMPARE(grid->CellRect(2, 3), QRect(2 * 41, 3 * 23, 40, 22));
    // The scroll bar's value is the row shown right below the labels, so it maps straight to
    // TopRow.
    grid->verticalScrollBar()->setValue(3);
    QCOMPARE(grid->TopRow(), 3);
    // The label row stays; row 3 now sits right below it and rows 1 and 2 are out of view.
    QCOMPARE(grid->CellRect(2, 0), QRect(2 * 41, 0, 40, 22));
    QCOMPARE(grid->CellRect(2, 3), QRect(2 * 41, 23, 40, 22));
    // A row scrolled away gives a null rect, not one with coordinates above the view or under the
    // labels.
    QVERIFY(grid->CellRect(2, 2).isNull());
    // The same pixels belonged to row 1 before scrolling; CellAt has to follow the view just as
    // CellRect does.
    QCOMPARE(grid->CellAt(QPoint(2 * 41 + 5, 23 + 5)), std::optional(QPoint(2, 3)));
}

void TestStringGrid::gridLinesAndBackgrounds_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("colour");
    const QColor black = kLabelLineColour;
    const QColor silver = kOrdinaryLineColour;
    const QPalette palette = DistinctPalette();
    QTest::newRow("line right of corner label") << QPoint(40, 10) << black;
    QTest::newRow("line below corner label") << QPoint(10, 22) << black;
    // The line right of a label is the label's own and takes its colour, even where the neighbour
    // is an ordinary cell.
    QTest::newRow("line right of label column, ordinary row") << QPoint(40, 23 + 10) << black;
    QTest::newRow("line below label row, ordinary column") << QPoint(41 + 10, 22) << black;
    QTest::newRow("line between label row cells") << QPoint(2 * 41 - 1, 10) << black;
    QTest::newRow("line between label column cells") << QPoint(10, 2 * 23 - 1) << black;
    QTest::newRow("line between two ordinary cells, vertical") << QPoint(2 * 41 - 1, 23 + 10) << silver;
    QTest::newRow("line between two ordinary cells, horizontal") << QPoint(41 + 10, 2 * 23 - 1) << silver;
    QTest::newRow("crossing of ordinary lines") << QPoint(2 * 41 - 1, 2 * 23 - 1) << silver;
    // Pixel (40, 22) is where both lines of the corner label meet.
    QTest::newRow("crossing at the label corner") << QPoint(40, 22) << black;
    QTest::newRow("line right of last column") << QPoint(6 * 41 - 1, 23 + 10) << silver;
    QTest::newRow("label background") << QPoint(20, 23 + 12) << palette.color(QPalette::Button);
    QTest::newRow("label raised: light top edge") << QPoint(20, 23) << palette.color(QPalette::Light);
    QTest::newRow("label raised: light left edge") << QPoint(0, 23 + 12) << palette.color(QPalette::Light);
    // The cell in row 1 covers y 23 to 44, so 23 + 21 is its last own pixel. The raised edge lies
    // inside the cell and the black line below it, at 45.
    QTest::newRow("label raised: dark bottom edge") << QPoint(20, 23 + 21) << palette.color(QPalette::Dark);
    QTest::newRow("label raised: dark right edge") << QPoint(39, 23 + 12) << palette.color(QPalette::Dark);
    // Taken from cell (2, 2), since (1, 1) is current and has a focus frame. The cell is empty, so
    // no text can cover the pixel.
    QTest::newRow("ordinary background") << QPoint(2 * 41 + 30, 2 * 23 + 15) << palette.color(QPalette::Base);
    // The last column ends at 245. Pixel 251 lies past it and shows the bare view.
    QTest::newRow("window colour past last column") << QPoint(6 * 41 + 5, 23 + 10) << palette.color(QPalette::Base);
}

void TestStringGrid::gridLinesAndBackgrounds()
{
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);
    auto grid = MakeGrid();
    QVERIFY(ShowAndFocus(*grid));
    // The image has the coordinates of the viewport, so positions from CellRect can be looked up
    // in it directly.
    const QImage image = GrabView(*grid);
    QCOMPARE(image.pixelColor(pixel), colour);
}

void TestStringGrid::textStartsTwoPixelsInsideCell()
{
    auto grid = MakeGrid();
    // One ordinary cell and one label get text, since the two have different backgrounds and only
    // the label has a raised edge.
    grid->SetCell(2, 2, "0");
    grid->SetCell(0, 3, "10");
    QVERIFY(ShowAndFocus(*grid));
    const QImage image = GrabView(*grid);
    // The tight rect is measured from the baseline: its left is the gap before the ink and its top
    // is negative. Adding the ascent turns the baseline into a distance from the top of the text
    // box.
    const QRect glyph = QFontMetrics(grid->font()).tightBoundingRect(QStringLiteral("0"));
    const int ascent = QFontMetrics(grid->font()).ascent();

    const QRect cell = grid->CellRect(2, 2);
    // Ink is told from the background by colour, so each call has to name the colour behind the
    // text: Base here, Button for the label.
    const QRect ink = InkBox(image, cell, DistinctPalette().color(QPalette::Base));
    QVERIFY(!ink.isNull());
    // The text box's top-left is 2 pixels inside the cell's corner, so the ink sits where the
    // glyph's own bounds put it from there; centred text would start far further right.
    QCOMPARE(ink.left(), cell.left() + 2 + glyph.left());
    QCOMPARE(ink.top(), cell.top() + 2 + ascent + glyph.top());
    // These two hold without the font's metrics: whatever the glyph's shape, no ink may enter the
    // 2 pixel margin.
    QVERIFY(ink.left() >= cell.left() + 2);
    QVERIFY(ink.top() >= cell.top() + 2);

    // Label text starts at the same place, inside the raised edge.
    const QRect label = grid->CellRect(0, 3).adjusted(1, 1, -1, -1);
    // One pixel was taken off each side of the label, because the light and dark edges would count
    // as ink.
    const QRect labelInk = InkBox(image, label, DistinctPalette().color(QPalette::Button));
    QVERIFY(!labelInk.isNull());
    // Subtracting 1 undoes that trimming and 2 is the margin. The leftmost ink of "10" comes from
    // its first digit, so the bounds of "1" apply.
    QCOMPARE(labelInk.left(), label.left() - 1 + 2 + QFontMetrics(grid->font()).tightBoundingRect("1").left());
    QVERIFY(labelInk.top() >= label.top() - 1 + 2);
}

void TestStringGrid::controlBytesDrawAsGlyphs_data()
{
    QTest::addColumn<std::string>("between");
    QTest::newRow("code 0") << std::string(1, '\0');
    QTest::newRow("tab") << std::string("\t");
    QTest::newRow("line feed") << std::string("\n");
    QTest::newRow("carriage return") << std::string("\r");
}

void TestStringGrid::controlBytesDrawAsGlyphs()
{
    // "I<byte>I": the second I lands on the same line, right of the first, after the byte's glyph.
    QFETCH(std::string, between);
    auto grid = MakeGrid();
    grid->SetCell(2, 2, "I");
    grid->SetCell(2, 3, "I" + between + "I");
    QVERIFY(ShowAndFocus(*grid));
    const QImage image = GrabView(*grid);
    const QColor base = DistinctPalette().color(QPalette::Base);
    // Rows are 23 pixels apart, so moving the box down by 23 lets it be compared directly with the
    // one in row 3.
    const QRect one = InkBox(image, grid->CellRect(2, 2), base).translated(0, 23);
    const QRect two = InkBox(image, grid->CellRect(2, 3), base);
    QVERIFY(!one.isNull());
    QCOMPARE(two.left(), one.left());
    // Had the byte ended the text or started a new line, the ink would stop at about the right
    // edge of the first I. The 2 pixels keep a small difference in drawing from passing as a
    // second letter.
    QVERIFY2(two.right() > one.right() + 2, "nothing drawn after the byte");
    // The last stroke is the second I, standing on the first one's line.
    const QRect last =
        InkBox(image, QRect(two.right() - one.width() + 1, grid->CellRect(2, 3).top(), one.width(), 22), base);
    QCOMPARE(last.top(), one.top());
    QCOMPARE(last.bottom(), one.bottom());
}

void TestStringGrid::controlCodesShowMissingGlyph_data()
{
    QTest::addColumn<char>("code");
    QTest::newRow("code 0") << '\0';
    QTest::newRow("tab") << '\t';
    QTest::newRow("line feed") << '\n';
    QTest::newRow("carriage return") << '\r';
    QTest::newRow("code 31") << '\x1f';
}

void TestStringGrid::controlCodesShowMissingGlyph()
{
    // The font has no glyph for any control code: each shows the font's missing glyph, as code 1 does.
    QFETCH(char, code);
    auto grid = MakeGrid();
    // Reference and tested code share a column, so both are drawn at the same offset in cells of
    // the same size. Neither cell is current, so no focus frame gets into the comparison.
    grid->SetCell(3, 2, std::string(1, '\x01'));
    grid->SetCell(3, 3, std::string(1, code));
    QVERIFY(ShowAndFocus(*grid));
    const QImage image = GrabView(*grid);
    const QRect reference = grid->CellRect(3, 2);
    // Without ink in the reference, two blank cells would match and the test would pass with
    // nothing drawn.
    QVERIFY(!InkBox(image, reference, DistinctPalette().color(QPalette::Base)).isNull());
    QCOMPARE(image.copy(grid->CellRect(3, 3)), image.copy(reference));
}

void TestStringGrid::selectedRangeInHighlightExceptCurrent()
{
    auto grid = MakeGrid();
    grid->SetCell(2, 2, "M");
    QVERIFY(ShowAndFocus(*grid));
    // The first two keys select (1, 1) to (2, 2). Plain Left and Up drop that range and go back to
    // (1, 1). The last three start a new range there and end at (3, 2), so leftovers of the first
    // range would show up too.
    PressKeys(grid.get(),
              {Qt::ShiftModifier | Qt::Key_Right, Qt::ShiftModifier | Qt::Key_Down, Qt::Key_Left, Qt::Key_Up,
               Qt::ShiftModifier | Qt::Key_Right, Qt::ShiftModifier | Qt::Key_Right, Qt::ShiftModifier | Qt::Key_Down});
    QCOMPARE(grid->Selection(), QRect(QPoint(1, 1), QPoint(3, 2)));
    QCOMPARE(grid->CurrentCell(), QPoint(3, 2));

    const QImage image = GrabView(*grid);
    const QPalette palette = DistinctPalette();
    const QRect anchor = grid->CellRect(1, 1);
    const QRect inRange = grid->CellRect(2, 2);
    const QRect current = grid->CellRect(3, 2);
    QCOMPARE(image.pixelColor(anchor.center()), palette.color(QPalette::Highlight));
    // Cell (2, 2) holds an M at its top left, so the background is sampled 3 pixels in from the
    // opposite corner.
    QCOMPARE(image.pixelColor(inRange.bottomRight() - QPoint(3, 3)), palette.color(QPalette::Highlight));
    // The current cell is part of the selection but keeps the ordinary background, which shows the
    // user where the keys will move from.
    QCOMPARE(image.pixelColor(current.center()), palette.color(QPalette::Base));
    // Column 4 is just outside the range, so the highlight must end at column 3.
    QCOMPARE(image.pixelColor(grid->CellRect(4, 2).center()), palette.color(QPalette::Base));
    // The text in a selected cell takes the highlighted text colour: its strongest ink is yellow.
    bool yellow = false;
    for (int y = inRange.top(); y <= inRange.bottom(); ++y) {
        for (int x = inRange.left(); x <= inRange.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed edges mix the text colour with the background, so one strong yellow pixel
            // is enough. The highlight has little red and much blue and the base colour is white,
            // so neither passes this test.
            yellow = yellow || (c.red() > 200 && c.green() > 200 && c.blue() < 60);
        }
    }
    QVERIFY(yellow);
    // This pixel is on the line between (1, 1) and (2, 1), both selected. Lines keep their colour
    // inside a range.
    QCOMPARE(image.pixelColor(2 * 41 - 1, 23 + 5), kOrdinaryLineColour);
}

void TestStringGrid::focusFrameOnlyWithFocus()
{
    auto grid = MakeGrid();
    QVERIFY(ShowAndFocus(*grid));
    const QImage focused = GrabView(*grid);
    grid->clearFocus();
    // A change of focus may be handled only later in the event loop, so the test waits before
    // taking the second image.
    QTRY_VERIFY(!grid->hasFocus());
    const QImage unfocused = GrabView(*grid);
    const QRect current = grid->CellRect(1, 1);
    const QRect other = grid->CellRect(2, 1);
    QVERIFY(focused.copy(current) != unfocused.copy(current));
    // Cell (2, 1) never had the frame, so any difference here would mean that losing the focus
    // repainted more than the current cell's look.
    QCOMPARE(focused.copy(other), unfocused.copy(other));
    // Without focus the current cell looks like any other empty ordinary cell.
    QCOMPARE(unfocused.copy(current), unfocused.copy(other));
}

void TestStringGrid::repaintsOnlyChangedCells()
{
    auto grid = MakeGrid();
    QVERIFY(ShowAndFocus(*grid));
    // The recorder is attached once the grid is already shown, so that it collects the repaints
    // caused by the changes below. It watches the viewport, since that is where the cells are
    // painted.
    PaintRecorder painted(grid->viewport());

    grid->SetCell(3, 2, "A");
    // An update is painted from the event loop and not inside SetCell, so the test waits for the
    // first region to arrive.
    QTRY_VERIFY(!painted.region.isEmpty());
    // The cell and its own right and bottom lines, 41 x 23 pixels. A full repaint would give the
    // whole viewport.
    QCOMPARE(painted.region, QRegion(grid->CellRect(3, 2).adjusted(0, 0, 1, 1)));

    // A move repaints the cell left and the cell entered, nothing else.
    painted.region = QRegion();
    PressKeys(grid.get(), {Qt::Key_Right});
    QTRY_VERIFY(!painted.region.isEmpty());
    // The two cells lie side by side, so their bounding box is exactly both of them. A repaint of
    // a label or of another row would make it larger.
    QCOMPARE(painted.region.boundingRect(), grid->CellRect(1, 1).united(grid->CellRect(2, 1)).adjusted(0, 0, 1, 1));
}

void TestStringGrid::keyMovesCurrentCell_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QPoint>("expected");
    const Qt::KeyboardModifier ctrl = Qt::ControlModifier;
    QTest::newRow("right") << QPoint(1, 1) << QKeyCombination(Qt::Key_Right) << QPoint(2, 1);
    QTest::newRow("down") << QPoint(1, 1) << QKeyCombination(Qt::Key_Down) << QPoint(1, 2);
    QTest::newRow("left stops before the label column")
        << QPoint(1, 3) << QKeyCombination(Qt::Key_Left) << QPoint(1, 3);
    QTest::newRow("up stops below the label row") << QPoint(3, 1) << QKeyCombination(Qt::Key_Up) << QPoint(3, 1);
    QTest::newRow("right stops at last column") << QPoint(5, 4) << QKeyCombination(Qt::Key_Right) << QPoint(5, 4);
    QTest::newRow("down stops at last row") << QPoint(2, 39) << QKeyCombination(Qt::Key_Down) << QPoint(2, 39);
    QTest::newRow("home: first ordinary column") << QPoint(4, 6) << QKeyCombination(Qt::Key_Home) << QPoint(1, 6);
    QTest::newRow("end: last column") << QPoint(2, 6) << QKeyCombination(Qt::Key_End) << QPoint(5, 6);
    QTest::newRow("ctrl+home: first ordinary cell") << QPoint(4, 30) << (ctrl | Qt::Key_Home) << QPoint(1, 1);
    QTest::newRow("ctrl+end: last cell") << QPoint(2, 3) << (ctrl | Qt::Key_End) << QPoint(5, 39);
    // The view holds five whole rows below the labels, so a page is five: 1 + 5 = 6. The partly
    // shown sixth row doesn't count.
    QTest::newRow("page down: five whole rows") << QPoint(2, 1) << QKeyCombination(Qt::Key_PageDown) << QPoint(2, 6);
    QTest::newRow("page up: five whole rows") << QPoint(2, 20) << QKeyCombination(Qt::Key_PageUp) << QPoint(2, 15);
    // 3 - 5 would land at -2, above the labels, so the move stops at row 1, the first ordinary
    // row.
    QTest::newRow("page up stops below labels") << QPoint(2, 3) << QKeyCombination(Qt::Key_PageUp) << QPoint(2, 1);
    // 37 + 5 = 42 is past the end, so the move stops at 39.
    QTest::newRow("page down stops at last row") << QPoint(2, 37) << QKeyCombination(Qt::Key_PageDown) << QPoint(2, 39);
}

void TestStringGrid::keyMovesCurrentCell()
{
    QFETCH(QPoint, start);
    QFETCH(QKeyCombination, key);
    QFETCH(QPoint, expected);
    auto grid = MakeGrid();
    QVERIFY(ShowAndFocus(*grid));
    // The start is set before the spy exists, so the signal of this move isn't counted.
    grid->SetCurrentCell(start.x(), start.y());
    QSignalSpy moved(grid.get(), &TStringGrid::CurrentCellChanged);
    PressKeys(grid.get(), {key});
    QCOMPARE(grid->CurrentCell(), expected);
    QCOMPARE(grid->Selection(), QRect(expected, QSize(1, 1)));
    // A key that can't move the cell any further sends no signal at all, so listeners aren't told
    // of changes that didn't happen.
    QCOMPARE(moved.count(), expected == start ? 0 : 1);
    // The current cell is always whole in view.
    const QRect area = grid->CellRect(expected.x(), expected.y());
    // A cell scrolled away gives a null rect, and one only partly shown gives a rect that sticks
    // out of the viewport. The two checks together rule out both.
    QVERIFY(!area.isNull());
    QVERIFY(grid->viewport()->rect().contains(area));
}

void TestStringGrid::shiftKeysSelectRange_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QPoint>("current");
    const Qt::KeyboardModifier shift = Qt::ShiftModifier;
    QTest::newRow("shift+right twice") << Keys{shift | Qt::Key_Right, shift | Qt::Key_Right}
                                       << QRect(QPoint(1, 1), QPoint(3, 1)) << QPoint(3, 1);
    QTest::newRow("shift+down then shift+right")
        << Keys{shift | Qt::Key_Down, shift | Qt::Key_Right} << QRect(QPoint(1, 1), QPoint(2, 2)) << QPoint(2, 2);
    // Shift extends whatever move the key makes, long jumps included: the range reaches from (1,
    // 1) to the last cell.
    QTest::newRow("shift+ctrl+end") << Keys{shift | Qt::ControlModifier | Qt::Key_End}
                                    << QRect(QPoint(1, 1), QPoint(5, 39)) << QPoint(5, 39);
    // The anchor stays at (1, 1) while the current cell goes to column 2, 3 and back to 2, so the
    // range can shrink as well as grow.
    QTest::newRow("range shrinks back") << Keys{shift | Qt::Key_Right, shift | Qt::Key_Right, shift | Qt::Key_Left}
                                        << QRect(QPoint(1, 1), QPoint(2, 1)) << QPoint(2, 1);
    // Shift+Down goes to (1, 2). The plain key then moves on from there to (2, 2), which becomes a
    // range of its own.
    QTest::newRow("plain key drops the range")
        << Keys{shift | Qt::Key_Down, Qt::Key_Right} << QRect(QPoint(2, 2), QPoint(2, 2)) << QPoint(2, 2);
    // Two plain moves put the anchor at (1, 3), and the range grows up from there. Its rect is
    // still given from the top left, while the current cell is the end that moved, (1, 1).
    QTest::newRow("range from a later anchor upwards")
        << Keys{Qt::Key_Down, Qt::Key_Down, shift | Qt::Key_Up, shift | Qt::Key_Up} << QRect(QPoint(1, 1), QPoint(1, 3))
        << QPoint(1, 1);
}

void TestStringGrid::shiftKeysSelectRange()
{
    QFETCH(Keys, keys);
    QFETCH(QRect, selection);
    QFETCH(QPoint, current);
    auto grid = MakeGrid();
    QVERIFY(ShowAndFocus(*grid));
    QSignalSpy selected(grid.get(), &TStringGrid::SelectionChanged);
    PressKeys(grid.get(), keys);
    QCOMPARE(grid->Selection(), selection);
    QCOMPARE(grid->CurrentCell(), current);
    // Checked first because last() must not be called on an empty list.
    QVERIFY(!selected.isEmpty());
    // Listeners get the selection as the signal's argument, and the last one sent has to match the
    // final state.
    QCOMPARE(selected.last().at(0).toRect(), selection);
}

void TestStringGrid::shiftDoesNotSelectWithoutRangeSelect()
{
    auto grid = MakeGrid();
    grid->SetOptions(TStringGrid::Option::FixedVertLine | TStringGrid::Option::VertLine);
    QVERIFY(ShowAndFocus(*grid));
    PressKeys(grid.get(), {Qt::ShiftModifier | Qt::Key_Right, Qt::ShiftModifier | Qt::Key_Down});
    QCOMPARE(grid->CurrentCell(), QPoint(2, 2));
    QCOMPARE(grid->Selection(), QRect(2, 2, 1, 1));
}

void TestStringGrid::pageDownScrollsByWholeRows()
{
    auto grid = MakeGrid();
    QVERIFY(ShowAndFocus(*grid));
    QVERIFY(grid->verticalScrollBar()->isVisible());
    PressKeys(grid.get(), {Qt::Key_PageDown});
    // View and current cell moved by the same five rows: the cell stays in the first ordinary row.
    QCOMPARE(grid->TopRow(), 6);
    QCOMPARE(grid->CurrentCell(), QPoint(1, 6));
    QCOMPARE(grid->verticalScrollBar()->value(), 6);
    PressKeys(grid.get(), {Qt::ControlModifier | Qt::Key_End});
    // The last row shows whole at the bottom: five whole rows fit, so row 35 is the top one.
    QCOMPARE(grid->TopRow(), 35);
    QCOMPARE(grid->verticalScrollBar()->maximum(), 35);
}

void TestStringGrid::typingChangesNothing()
{
    auto grid = MakeGrid();
    // Each cell gets a text of its own: rows stay below 100, so col * 100 + row never repeats, and
    // a changed or swapped cell would be noticed.
    for (int row = 0; row < 40; ++row) {
        for (int col = 0; col < 6; ++col) {
            grid->SetCell(col, row, std::to_string(col * 100 + row));
        }
    }
    QVERIFY(ShowAndFocus(*grid));
    // Moves to (2, 1), off the starting cell, so a jump back to the start would be seen too. The
    // spy comes after it and should count nothing.
    PressKeys(grid.get(), {Qt::Key_Right});
    QSignalSpy moved(grid.get(), &TStringGrid::CurrentCellChanged);
    // Typed letters search the cells. Texts in ordinary cells begin with 1 to 5, so neither the
    // whole text nor a part of it finds one, and the current cell stays.
    QTest::keyClicks(grid.get(), QStringLiteral("abc 9"));
    // Keys that would open an editor, confirm, delete or step to the next cell in an editable
    // grid.
    PressKeys(grid.get(), {Qt::Key_F2, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Tab});
    // Pasting and cutting would change cells as well, so they are tried before all texts are read
    // again.
    PressKeys(grid.get(), {Qt::ControlModifier | Qt::Key_V, Qt::ControlModifier | Qt::Key_X});
    for (int row = 0; row < 40; ++row) {
        for (int col = 0; col < 6; ++col) {
            QCOMPARE(grid->Cell(col, row), std::to_string(col * 100 + row));
        }
    }
    QCOMPARE(grid->CurrentCell(), QPoint(2, 1));
    QCOMPARE(moved.count(), 0);
}

void TestStringGrid::clickMakesCellCurrent()
{
    auto grid = MakeGrid();
    QVERIFY(ShowAndFocus(*grid));
    QSignalSpy moved(grid.get(), &TStringGrid::CurrentCellChanged);
    // CellRect is in viewport coordinates, so the click goes to the viewport and not to the grid,
    // whose frame would shift it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(4, 3).center());
    QCOMPARE(grid->CurrentCell(), QPoint(4, 3));
    QCOMPARE(moved.count(), 1);
    // The signal carries the column first, then the row.
    QCOMPARE(moved.first().at(0).toInt(), 4);
    QCOMPARE(moved.first().at(1).toInt(), 3);
    // Shift+click extends from the cell clicked before.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid->CellRect(2, 5).center());
    // The anchor is (4, 3) and the click lands at (2, 5), to the left and below. The rect is put
    // in order, columns 2 to 4 and rows 3 to 5, while the current cell is the one clicked.
    QCOMPARE(grid->Selection(), QRect(QPoint(2, 3), QPoint(4, 5)));
    QCOMPARE(grid->CurrentCell(), QPoint(2, 5));
}

void TestStringGrid::clickOnLabelChangesNothing_data()
{
    QTest::addColumn<QPoint>("label");
    QTest::newRow("corner") << QPoint(0, 0);
    QTest::newRow("label column") << QPoint(0, 3);
    QTest::newRow("label row") << QPoint(4, 0);
}

void TestStringGrid::clickOnLabelChangesNothing()
{
    QFETCH(QPoint, label);
    auto grid = MakeGrid();
    QVERIFY(ShowAndFocus(*grid));
    // Makes a range of two cells, (1, 2) to (2, 2). With a single cell selected, a click that
    // wrongly dropped the range would go unnoticed.
    PressKeys(grid.get(), {Qt::Key_Down, Qt::ShiftModifier | Qt::Key_Right});
    const QRect selection = grid->Selection();
    // Both spies start after the keys, so any signal they count comes from the click on the label.
    QSignalSpy moved(grid.get(), &TStringGrid::CurrentCellChanged);
    QSignalSpy selected(grid.get(), &TStringGrid::SelectionChanged);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(label.x(), label.y()).center());
    QCOMPARE(grid->CurrentCell(), QPoint(2, 2));
    QCOMPARE(grid->Selection(), selection);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(selected.count(), 0);
}

void TestStringGrid::dragSelectsRange()
{
    auto grid = MakeGrid();
    QVERIFY(ShowAndFocus(*grid));
    QWidget* view = grid->viewport();
    // The press sets the anchor at (2, 2), and each move with the button held sets the other end
    // of the range.
    QTest::mousePress(view, Qt::LeftButton, {}, grid->CellRect(2, 2).center());
    QTest::mouseMove(view, grid->CellRect(3, 3).center());
    QTest::mouseMove(view, grid->CellRect(4, 5).center());
    QTest::mouseRelease(view, Qt::LeftButton, {}, grid->CellRect(4, 5).center());
    QCOMPARE(grid->Selection(), QRect(QPoint(2, 2), QPoint(4, 5)));
    QCOMPARE(grid->CurrentCell(), QPoint(4, 5));
    // Dragging back over the labels keeps the range on ordinary cells.
    QTest::mousePress(view, Qt::LeftButton, {}, grid->CellRect(3, 3).center());
    // The pointer is over column 0, but a range can't hold labels, so it ends at column 1. With
    // the anchor in column 3 it covers columns 1 to 3.
    QTest::mouseMove(view, grid->CellRect(0, 3).center());
    QTest::mouseRelease(view, Qt::LeftButton, {}, grid->CellRect(0, 3).center());
    QCOMPARE(grid->Selection().left(), 1);
    QCOMPARE(grid->Selection().right(), 3);
}

void TestStringGrid::dragPastBottomEdgeScrolls()
{
    auto grid = MakeGrid();
    QVERIFY(ShowAndFocus(*grid));
    QWidget* view = grid->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, grid->CellRect(2, 2).center());
    // This is the only mouse move. With the pointer then held 10 pixels below the view, any
    // scrolling after the first step has to go on without further mouse events.
    QTest::mouseMove(view, QPoint(grid->CellRect(3, 2).center().x(), view->height() + 10));
    // Held below the edge, the view keeps scrolling down and the range grows with it.
    QTRY_VERIFY(grid->TopRow() >= 4);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(grid->CellRect(3, 2).center().x(), view->height() + 10));
    // Read after the release, when scrolling has ended, so that the values below belong together.
    const int top = grid->TopRow();
    const QRect selection = grid->Selection();
    QCOMPARE(selection.topLeft(), QPoint(2, 2));
    QCOMPARE(selection.right(), 3);
    // How far the view got depends on timing, so the bottom is compared with the current cell and
    // not with a fixed row.
    QCOMPARE(selection.bottom(), grid->CurrentCell().y());
    // The row at the end of the range has to be in view, so the selection can't run ahead of the
    // scrolling.
    QVERIFY(!grid->CellRect(3, selection.bottom()).isNull());
    QVERIFY(top >= 4);
}

void TestStringGrid::thumbDragMovesViewOnRelease()
{
    auto grid = MakeGrid();
    QVERIFY(ShowAndFocus(*grid));
    QScrollBar* bar = grid->verticalScrollBar();
    // The scroll bar's own way to fill its style option is protected, so the option is filled by
    // hand. The style needs the range, the position and the page to work out where the scroll box
    // is and how long it is.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    QVERIFY(!handle.isEmpty());
    // The drag has to start on the scroll box itself; a press beside it would page instead.
    const QPoint grip = handle.center();
    const QPoint dropped = grip + QPoint(0, 40);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(0, 20));
    QTest::mouseMove(bar, dropped);
    // While the button is held, the scroll box has moved but the view has not. Both are checked
    // before the release, since afterwards they agree again.
    QVERIFY(bar->sliderPosition() > 1);
    QCOMPARE(grid->TopRow(), 1);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, dropped);
    // The release applies the position, so the top row is the one where the scroll box was
    // dropped.
    QCOMPARE(grid->TopRow(), bar->sliderPosition());
    QVERIFY(grid->TopRow() > 1);
    // The new top row starts right below the label row, with no part of a row scrolled.
    QCOMPARE(grid->CellRect(1, grid->TopRow()).top(), 23);
}

namespace {

// Words in the first ordinary row, the current cell at the first of them.
std::unique_ptr<TStringGrid> MakeWordGrid()
{
    auto grid = MakeGrid();
    const char* words[] = {"jablko", "hruska", "jahoda", "Jablko", "jablko"};
    // Column 0 is the label column, so columns 1 to 5 take words 0 to 4. The words share
    // beginnings on purpose: "jablko" stands in columns 1 and 5, and column 4 differs from it only
    // in its capital.
    for (int col = 1; col <= 5; ++col) {
        grid->SetCell(col, 1, words[col - 1]);
    }
    grid->SetCell(0, 1, "jahody"); // a label, which is never found
    return grid;
}

} // namespace

void TestStringGrid::typingFindsACellByItsText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QPoint>("current");
    QTest::newRow("the current cell begins with it") << "ja" << QPoint(1, 1);
    // "j" and "ja" fit the current cell, so it stays. "jah" no longer does, and the search goes on
    // from there to "jahoda" in column 3.
    QTest::newRow("more letters: the next cell that begins with them") << "jah" << QPoint(3, 1);
    QTest::newRow("letter case counts") << "J" << QPoint(4, 1);
    // The first j stays on column 1, which begins with it. The second isn't searched as "jj" but
    // steps to the next match, past "hruska" to column 3.
    QTest::newRow("the same key again steps on") << "jj" << QPoint(3, 1);
    // Columns 1, 3 and 5 match in turn, "Jablko" being skipped for its capital, and the fourth key
    // goes round to column 1.
    QTest::newRow("... and on, round to the start") << "jjjj" << QPoint(1, 1);
    QTest::newRow("a text that no cell begins with moves nothing") << "jx" << QPoint(1, 1);
    // Typed as a Unicode letter but stored as one byte, so the search has to compare them in the
    // same encoding.
    QTest::newRow("a text of the row below") << "é" << QPoint(2, 2);
    QTest::newRow("keys that type nothing are not searched") << "\t" << QPoint(1, 1);
}

void TestStringGrid::typingFindsACellByItsText()
{
    QFETCH(QString, typed);
    QFETCH(QPoint, current);
    auto grid = MakeWordGrid();
    // The escape ends before the r, which isn't a hex digit, so the cell holds three bytes.
    grid->SetCell(2, 2, "\xe9ra"); // "éra" in code page 1250
    QVERIFY(ShowAndFocus(*grid));
    TypeText(grid.get(), typed);
    QCOMPARE(grid->CurrentCell(), current);
}

void TestStringGrid::aPauseStartsANewSearch()
{
    auto grid = MakeWordGrid();
    QVERIFY(ShowAndFocus(*grid));
    const int interval = QApplication::keyboardInputInterval();
    // A short interval keeps the test quick. The wait below is 100 ms, twice as long, so the typed
    // text has surely run out by then.
    QApplication::setKeyboardInputInterval(50);
    // Leaves the current cell at (1, 1), since "jablko" begins with "ja".
    QTest::keyClicks(grid.get(), QStringLiteral("ja"));
    QElapsedTimer sinceTyped;
    sinceTyped.start();
    QTRY_VERIFY(sinceTyped.hasExpired(100));
    // "h" alone, not "jah".
    QTest::keyClicks(grid.get(), QStringLiteral("h"));
    // The interval belongs to the whole application, so it is put back before QCOMPARE, which
    // would leave the function on a failure.
    QApplication::setKeyboardInputInterval(interval);
    // "h" finds "hruska" in column 2. Had the letters been joined, "jah" would have gone to column
    // 3.
    QCOMPARE(grid->CurrentCell(), QPoint(2, 1));
}

void TestStringGrid::contextMenuOfTheCurrentCell_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::newRow("the menu key") << QKeyCombination(Qt::Key_Menu);
    QTest::newRow("shift+F10") << (Qt::ShiftModifier | Qt::Key_F10);
}

void TestStringGrid::contextMenuOfTheCurrentCell()
{
    QFETCH(QKeyCombination, key);
    auto grid = MakeWordGrid();
    QVERIFY(ShowAndFocus(*grid));
    // Selects (1, 1) and (2, 1) and leaves the current cell at (2, 1), so the test can tell the
    // current cell from the start of the selection.
    PressKeys(grid.get(), {Qt::ShiftModifier | Qt::Key_Right});
    QSignalSpy opening(grid.get(), &TStringGrid::ContextMenuOpening);
    PressKeys(grid.get(), {key});
    QMenu* menu = OpenContextMenu();
    QVERIFY(menu);
    QCOMPARE(opening.count(), 1);
    // A menu opened by key has no mouse position to go by, so the signal has to name the current
    // cell.
    QCOMPARE(opening.at(0).at(1).toPoint(), QPoint(2, 1));
    // No heading without a tooltip, and the grid's own item: copying the selection.
    QCOMPARE(MenuHeading(*menu), QString());
    // The item is looked up by the text it shows, so a change of that wording has to be made here
    // too.
    QAction* copy = MenuItem(*menu, QStringLiteral("Kopírovat"));
    QVERIFY(copy);
    // Cleared first, so that any text found afterwards can only have come from the menu item.
    QApplication::clipboard()->clear();
    QVERIFY(Choose(*menu, *copy));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("jablkohruska"));
}

// Widgets, focus, timers and the clipboard need a full application object, which this macro
// creates before running the tests.
QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
