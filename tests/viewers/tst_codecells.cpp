// What the code viewers' cells tell, apart from any window: the spoken form of a code, its name,
// description and tooltip in a grid, and which cell a typed text finds.
#include "AccessibleControls.h"
#include "AccessibleGrid.h"
#include "CellToolTip.h"
#include "CodeCells.h"
#include "CodeDescriptions.h"
#include "ShowActive.h"
#include "TStringGrid.h"

#include <QTest>

#include <memory>
#include <string>

namespace {

// 4 columns x 4 rows: one label row, one label column; a few codes, a text of two bytes, an empty
// cell, and a second 'A' after the first.
std::unique_ptr<TStringGrid> MakeCodeGrid()
{
    auto grid = std::make_unique<TStringGrid>();
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->SetDefaultColWidth(40);
    grid->SetDefaultRowHeight(22);
    grid->SetScrollBars(TStringGrid::Bars::None);
    grid->resize(4 * 41 + 2 * grid->frameWidth(), 4 * 23 + 2 * grid->frameWidth());
    const std::pair<QPoint, std::string> texts[] = {
        {{1, 0}, "A"},    {{0, 1}, "7"}, {{1, 1}, "A"},    {{2, 1}, {"\0", 1}}, {{3, 1}, "ab"},
        {{1, 2}, "\x81"}, {{2, 2}, "7"}, {{3, 2}, "\x07"}, {{1, 3}, "A"},       {{2, 3}, "\xff"},
    };
    for (const auto& [place, text] : texts) {
        grid->SetCell(place.x(), place.y(), text);
    }
    InstallCodeCells(*grid);
    return grid;
}

} // namespace

class TestCodeCells : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void spokenCode_data();
    void spokenCode();
    void everyCodeIsSpokenReadably();
    void cellsTellTheirCode_data();
    void cellsTellTheirCode();
    void typedTextFindsACell_data();
    void typedTextFindsACell();
};

// As the application object does for the programs.
void TestCodeCells::initTestCase()
{
    // QTEST_MAIN makes a plain QApplication, not the programs' own application object, so the
    // accessible controls are installed here, before the first test asks for a cell.
    InstallAccessibleControls();
}

void TestCodeCells::spokenCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("letter") << 65 << QStringLiteral("A, 65");
    QTest::newRow("digit") << 53 << QStringLiteral("5, 53");
    QTest::newRow("comma") << 44 << QStringLiteral(",, 44");
    QTest::newRow("NUL") << 0 << QStringLiteral("NUL, 0");
    QTest::newRow("tab") << 9 << QStringLiteral("HT, 9");
    QTest::newRow("line feed") << 10 << QStringLiteral("LF, 10");
    QTest::newRow("carriage return") << 13 << QStringLiteral("CR, 13");
    QTest::newRow("escape") << 27 << QStringLiteral("ESC, 27");
    QTest::newRow("unit separator") << 31 << QStringLiteral("US, 31");
    QTest::newRow("space") << 32 << QStringLiteral("SP, 32");
    QTest::newRow("DEL") << 127 << QStringLiteral("DEL, 127");
    QTest::newRow("euro sign") << 0x80 << QStringLiteral("€, 128");
    // Not as the C1 controls that stand in for their characters (HOP, NBH, HTS, DCS, SOS).
    for (const int unassigned : {129, 131, 136, 144, 152}) {
        QTest::addRow("unassigned %d", unassigned) << unassigned << QStringLiteral("unassigned, %1").arg(unassigned);
    }
    QTest::newRow("no-break space") << 0xA0 << QStringLiteral("NBSP, 160");
    QTest::newRow("soft hyphen") << 0xAD << QStringLiteral("SHY, 173");
    QTest::newRow("a acute, code page 1250") << 0xE1 << QStringLiteral("á, 225");
    QTest::newRow("r caron, code page 1250") << 0xF8 << QStringLiteral("ř, 248");
    QTest::newRow("dot above, the last code") << 0xFF << QStringLiteral("˙, 255");
}

void TestCodeCells::spokenCode()
{
    QFETCH(int, code);
    QFETCH(QString, spoken);
    QCOMPARE(SpokenCode(static_cast<unsigned char>(code)), spoken);
}

void TestCodeCells::everyCodeIsSpokenReadably()
{
    // What comes before the code is never empty and never holds a character a reader cannot say.
    for (int code = 0; code < 256; ++code) {
        const QString spoken = SpokenCode(static_cast<unsigned char>(code));
        const QString suffix = QStringLiteral(", ") + QString::number(code);
        QVERIFY2(spoken.endsWith(suffix), qPrintable(spoken));
        const QString shown = spoken.chopped(suffix.size());
        QVERIFY2(!shown.isEmpty(), qPrintable(suffix));
        for (const QChar character : shown) {
            QVERIFY2(character.isPrint() && !character.isSpace(), qPrintable(QString::number(code)));
        }
    }
}
void TestCodeCells::cellsTellTheirCode_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("a cell of one byte") << QPoint(1, 1) << "A, 65"
                                        << "U+0041 LATIN CAPITAL LETTER A"
                                        << "A  65 (0x41)  U+0041 LATIN CAPITAL LETTER A";
    QTest::newRow("code 0") << QPoint(2, 1) << "NUL, 0"
                            << "U+0000 NULL"
                            << "NUL  0 (0x00)  U+0000 NULL";
    QTest::newRow("unassigned in code page 1250") << QPoint(1, 2) << "unassigned, 129"
                                                  << "U+0081 (unassigned in code page 1250)"
                                                  << "unassigned  129 (0x81)  U+0081 (unassigned in code page 1250)";
    QTest::newRow("two bytes are no code: the text") << QPoint(3, 1) << "ab" << QString() << QString();
    QTest::newRow("an empty cell") << QPoint(3, 3) << QString() << QString() << QString();
    QTest::newRow("a label of one byte: its text") << QPoint(1, 0) << "A" << QString() << QString();
    QTest::newRow("a label column's digit: its text") << QPoint(0, 1) << "7" << QString() << QString();
}

void TestCodeCells::cellsTellTheirCode()
{
    QFETCH(QPoint, place);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, toolTip);
    auto grid = MakeCodeGrid();
    QVERIFY(ShowActive(*grid));
    QAccessibleInterface* cell = AccessibleCell(*grid, place);
    QCOMPARE(cell->text(QAccessible::Name), name);
    QCOMPARE(cell->text(QAccessible::Description), description);
    QCOMPARE(ToolTipOverCell(*grid, place), toolTip);
}

void TestCodeCells::typedTextFindsACell_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("found"); // (-1, -1): none
    QTest::addColumn<bool>("name"); // a name of one cell, found only as a whole
    const QPoint none(-1, -1);
    QTest::newRow("a character: its first cell from the start") << "A" << QPoint(1, 1) << QPoint(1, 1) << false;
    QTest::newRow("a character: on from the start") << "A" << QPoint(2, 1) << QPoint(1, 3) << false;
    QTest::newRow("a character: round to the top") << "\u02D9" << QPoint(3, 3) << QPoint(2, 3) << false;
    QTest::newRow("a text that begins with it") << "a" << QPoint(1, 1) << QPoint(3, 1) << false;
    QTest::newRow("letter case counts") << "AB" << QPoint(1, 1) << none << false;
    QTest::newRow("one digit is the digit character") << "7" << QPoint(1, 1) << QPoint(2, 2) << false;
    QTest::newRow("two digits are a code") << "65" << QPoint(3, 3) << QPoint(1, 1) << true;
    QTest::newRow("a leading zero: a code below ten") << "07" << QPoint(1, 1) << QPoint(3, 2) << true;
    QTest::newRow("code 0") << "00" << QPoint(1, 1) << QPoint(2, 1) << true;
    QTest::newRow("three digits") << "255" << QPoint(1, 1) << QPoint(2, 3) << true;
    QTest::newRow("no cell holds the code") << "66" << QPoint(1, 1) << none << true;
    QTest::newRow("past the last code") << "256" << QPoint(1, 1) << none << true;
    QTest::newRow("four digits") << "0065" << QPoint(1, 1) << none << true;
    QTest::newRow("never a label") << "7" << QPoint(3, 3) << QPoint(2, 2) << false;
}

void TestCodeCells::typedTextFindsACell()
{
    QFETCH(QString, typed);
    QFETCH(QPoint, start);
    QFETCH(QPoint, found);
    QFETCH(bool, name);
    auto grid = MakeCodeGrid();
    QCOMPARE(grid->FindCell(typed, start).value_or(QPoint(-1, -1)), found);
    QCOMPARE(CodeCells().NamesOneCell(typed), name);
}

QTEST_MAIN(TestCodeCells)

#include "tst_codecells.moc"
