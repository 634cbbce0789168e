#include "CodeFormat.h"
#include "CodePage.h"
#include "ErrorBoxText.h"
#include "FormScale.h"
#include "ProgramTitle.h"
#include "SpokenText.h"

#include <QTest>

#include <stdexcept>
#include <string>

// The pure rules behind the forms: error box text, application title, code page, scaling, how
// texts are spoken to a screen reader, and how a code's number is written.
class TestFormRules : public QObject {
    Q_OBJECT

private slots:
    void errorBoxText_data();
    void errorBoxText();
    void programTitle_data();
    void programTitle();
    void codePageByte_data();
    void codePageByte();
    void codePageDecodesEveryByteToOneCharacter();
    void codePageText();
    void spokenText_data();
    void spokenText();
    void formatCode_data();
    void formatCode();
    void fontHeightForDpi_data();
    void fontHeightForDpi();
    void scaleApply_data();
    void scaleApply();
    void scaleRejectsNonPositiveTextHeight();
};

// The last byte decides: a full stop is added only when that byte sorts after the full stop
// itself, 0x2E. Letters and digits do; a space, newline, exclamation mark, comma or closing
// parenthesis sorts below it and leaves the message alone.
void TestFormRules::errorBoxText_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letter gets a full stop") << QByteArray("File not found") << QStringLiteral("File not found.");
    QTest::newRow("digit gets a full stop") << QByteArray("I/O error 6") << QStringLiteral("I/O error 6.");
    // The slash is 0x2F, one above the full stop, so it is the lowest byte that gets one.
    QTest::newRow("slash sorts after the full stop") << QByteArray("a/") << QStringLiteral("a/.");
    QTest::newRow("full stop stays") << QByteArray("Done.") << QStringLiteral("Done.");
    QTest::newRow("space stays") << QByteArray("Trailing ") << QStringLiteral("Trailing ");
    QTest::newRow("exclamation mark stays") << QByteArray("Oops!") << QStringLiteral("Oops!");
    QTest::newRow("comma stays") << QByteArray("a, b,") << QStringLiteral("a, b,");
    QTest::newRow("closing parenthesis stays") << QByteArray("(code 5)") << QStringLiteral("(code 5)");
    // The other side of that edge: the hyphen is 0x2D, one below the full stop.
    QTest::newRow("hyphen stays") << QByteArray("half-") << QStringLiteral("half-");
    QTest::newRow("newline stays") << QByteArray("line\n") << QStringLiteral("line\n");
    QTest::newRow("empty stays empty") << QByteArray() << QString();
    // 0xE1 is negative where char is signed and would then sort below the full stop, so the
    // comparison has to use unsigned bytes.
    QTest::newRow("high byte is unsigned") << QByteArray("Chyba: \xe1") << QStringLiteral("Chyba: á.");
    // The letter e is written as \x65 because a hex escape takes in every hex digit that follows
    // it: \xf8e would be read as one number, not as a byte and a letter.
    QTest::newRow("code page 1250 text") << QByteArray("Soubor nelze p\xf8\x65\xe8\xedst")
                                         << QStringLiteral("Soubor nelze přečíst.");
}

void TestFormRules::errorBoxText()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, expected);
    QCOMPARE(ErrorBoxText(std::string(message.constData(), std::size_t(message.size()))), expected);
}

// The order of steps matters: the folder goes first, then everything from the first full stop on,
// and then all but the first character is lowered. /opt/RunPack.exe becomes RunPack.exe, then
// RunPack, then Runpack.
void TestFormRules::programTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain program") << "/work/build/bin/runpack"
                                   << "en_US"
                                   << "runpack";
    QTest::newRow("no folder") << "codegrid"
                               << "en_US"
                               << "codegrid";
    QTest::newRow("first keeps its case, rest lowered") << "/opt/RunPack.exe"
                                                        << "en_US"
                                                        << "Runpack";
    QTest::newRow("all capitals") << "/x/CODELIST"
                                  << "en_US"
                                  << "Codelist";
    QTest::newRow("cut before the first full stop") << "/x/codelist.tar.gz"
                                                    << "en_US"
                                                    << "codelist";
    // Cutting at the full stop before dropping the folder would leave /x/my here, and so a wrong
    // title.
    QTest::newRow("full stop in a folder does not cut") << "/x/my.dir/Prog"
                                                        << "en_US"
                                                        << "Prog";
    QTest::newRow("leading full stop leaves nothing") << "/x/.hidden"
                                                      << "en_US"
                                                      << "";
    QTest::newRow("empty path") << ""
                                << "en_US"
                                << "";
    QTest::newRow("Czech capitals") << QStringLiteral("/x/ŽLUŤOUČKÝ") << "cs_CZ" << QStringLiteral("Žluťoučký");
    QTest::newRow("Turkish dotless i") << "/x/DIVIDE"
                                       << "tr_TR" << QStringLiteral("Dıvıde");
    QTest::newRow("English i") << "/x/DIVIDE"
                               << "en_US"
                               << "Divide";
}

void TestFormRules::programTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    // The locale comes from the row, so the result does not change with the settings of the
    // machine running the test.
    QCOMPARE(ProgramTitle(path, QLocale(locale)), expected);
}

void TestFormRules::codePageByte_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("expected");
    QTest::newRow("NUL stays") << 0x00 << 0x0000;
    QTest::newRow("tab stays") << 0x09 << 0x0009;
    QTest::newRow("line feed stays") << 0x0A << 0x000A;
    QTest::newRow("carriage return stays") << 0x0D << 0x000D;
    QTest::newRow("unit separator stays") << 0x1F << 0x001F;
    QTest::newRow("letter A") << 0x41 << 0x0041;
    QTest::newRow("DEL") << 0x7F << 0x007F;
    QTest::newRow("euro sign") << 0x80 << 0x20AC;
    // Code page 1250 assigns no character to this byte or the next four; each decodes to the code
    // point of the same number, not to a replacement character.
    QTest::newRow("undefined 0x81") << 0x81 << 0x0081;
    QTest::newRow("undefined 0x83") << 0x83 << 0x0083;
    QTest::newRow("undefined 0x88") << 0x88 << 0x0088;
    QTest::newRow("undefined 0x90") << 0x90 << 0x0090;
    QTest::newRow("undefined 0x98") << 0x98 << 0x0098;
    QTest::newRow("S caron") << 0x8A << 0x0160;
    QTest::newRow("s caron") << 0x9A << 0x0161;
    QTest::newRow("no-break space") << 0xA0 << 0x00A0;
    QTest::newRow("a acute") << 0xE1 << 0x00E1;
    QTest::newRow("e caron") << 0xEC << 0x011B;
    QTest::newRow("r caron") << 0xF8 << 0x0159;
    QTest::newRow("dot above") << 0xFF << 0x02D9;
}

// Checks each row through both overloads, the single byte and the byte view, so that the two
// cannot drift apart.
void TestFormRules::codePageByte()
{
    QFETCH(int, byte);
    QFETCH(int, expected);
    QCOMPARE(DecodeCp1250(static_cast<unsigned char>(byte)).unicode(), char16_t(expected));
    const char raw = char(byte);
    // The length 1 is given because raw has no terminator after it, and so that the NUL row yields
    // one character instead of an empty string.
    QCOMPARE(DecodeCp1250(QByteArrayView(&raw, 1)), QString(QChar(char16_t(expected))));
}

// Covers the bytes that the table above leaves out: at every position the view overload must agree
// with the single-byte one.
void TestFormRules::codePageDecodesEveryByteToOneCharacter()
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte) {
        all.append(char(byte));
    }
    const QString decoded = DecodeCp1250(all);
    // A failed QCOMPARE leaves the function, so the loop below does not index past the end of a
    // shorter result.
    QCOMPARE(decoded.size(), 256);
    for (int byte = 0; byte < 256; ++byte) {
        QCOMPARE(decoded.at(byte), DecodeCp1250(static_cast<unsigned char>(byte)));
    }
}

void TestFormRules::codePageText()
{
    QCOMPARE(DecodeCp1250("Kompr. pom\xecr"), QStringLiteral("Kompr. poměr"));
    QCOMPARE(DecodeCp1250("proch\xe1zet"), QStringLiteral("procházet"));
    QCOMPARE(DecodeCp1250(QByteArrayView()), QString());
}

// A control or format character is replaced by its abbreviation, with one space between it and its
// neighbours. No space is added at the ends of the text or beside a space that is already there.
void TestFormRules::spokenText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("digits stay") << QStringLiteral("250") << QStringLiteral("250");
    QTest::newRow("one digit stays") << QStringLiteral("5") << QStringLiteral("5");
    QTest::newRow("spaces stay") << QStringLiteral("Kompr.  poměr ") << QStringLiteral("Kompr.  poměr ");
    QTest::newRow("empty stays empty") << QString() << QString();
    QTest::newRow("control between letters") << QStringLiteral("a\tb") << QStringLiteral("a HT b");
    QTest::newRow("controls side by side") << QStringLiteral("a\r\nb") << QStringLiteral("a CR LF b");
    QTest::newRow("NUL alone") << QString(QChar(0)) << QStringLiteral("NUL");
    QTest::newRow("control after a space") << QStringLiteral("a \x1b b") << QStringLiteral("a ESC b");
    QTest::newRow("soft hyphen is a format character") << QStringLiteral("ab\u00ADc") << QStringLiteral("ab SHY c");
    QTest::newRow("no-break space stays a space") << QStringLiteral("a\u00A0b") << QStringLiteral("a\u00A0b");
}

void TestFormRules::spokenText()
{
    QFETCH(QString, text);
    QFETCH(QString, spoken);
    QCOMPARE(SpokenText(text), spoken);
}

void TestFormRules::formatCode_data()
{
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("expected");
    QTest::newRow("hexadecimal, letters in upper case") << 0x8Au << 16 << 2 << "0x"
                                                        << "0x8A";
    QTest::newRow("zeros up to the width") << 0x9u << 16 << 2 << "0x"
                                           << "0x09";
    QTest::newRow("a code point") << 0x160u << 16 << 4 << "U+"
                                  << "U+0160";
    QTest::newRow("more digits than the width: all of them") << 0x1F600u << 16 << 4 << "U+"
                                                             << "U+1F600";
    QTest::newRow("decimal, no width, no prefix") << 65u << 10 << 0 << QString() << "65";
    QTest::newRow("zero") << 0u << 10 << 0 << QString() << "0";
}

void TestFormRules::formatCode()
{
    QFETCH(unsigned, code);
    QFETCH(int, base);
    QFETCH(int, width);
    QFETCH(QString, prefix);
    QFETCH(QString, expected);
    QCOMPARE(FormatCode(code, base, width, prefix), expected);
}

// The height is designHeight * dpi / 96, rounded to the nearest pixel: 11 * 120 / 96 = 13.75 gives
// 14.
void TestFormRules::fontHeightForDpi_data()
{
    QTest::addColumn<int>("designHeight");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("expected");
    QTest::newRow("96 dpi keeps the design") << 11 << 96.0 << 11;
    QTest::newRow("120 dpi rounds 13.75 up") << 11 << 120.0 << 14;
    // An exact half: truncating and rounding to even would both give 16.
    QTest::newRow("144 dpi rounds 16.5 up") << 11 << 144.0 << 17;
    QTest::newRow("72 dpi rounds 8.25 down") << 11 << 72.0 << 8;
    QTest::newRow("grid font at 120 dpi") << 16 << 120.0 << 20;
    QTest::newRow("192 dpi doubles") << 11 << 192.0 << 22;
}

void TestFormRules::fontHeightForDpi()
{
    QFETCH(int, designHeight);
    QFETCH(double, dpi);
    QFETCH(int, expected);
    QCOMPARE(FormScale::FontHeightForDpi(designHeight, dpi), expected);
}

void TestFormRules::scaleApply_data()
{
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("design height is the identity") << 13 << 73 << 73;
    QTest::newRow("16: 73 -> 89.8 rounds up") << 16 << 73 << 90;
    QTest::newRow("16: 33 -> 40.6 rounds up") << 16 << 33 << 41;
    QTest::newRow("16: 64 -> 78.8 rounds up") << 16 << 64 << 79;
    QTest::newRow("16: 4 -> 4.9 rounds up") << 16 << 4 << 5;
    QTest::newRow("12: 73 -> 67.4 rounds down") << 12 << 73 << 67;
    QTest::newRow("12: 21 -> 19.4 rounds down") << 12 << 21 << 19;
    QTest::newRow("26 doubles") << 26 << 89 << 178;
    // -8 * 16 / 13 is -9.8. Adding a half and truncating would give -9, so negative values must
    // round by their magnitude.
    QTest::newRow("negative is symmetric") << 16 << -8 << -10;
    QTest::newRow("zero stays zero") << 16 << 0 << 0;
}

void TestFormRules::scaleApply()
{
    QFETCH(int, textHeight);
    QFETCH(int, value);
    QFETCH(int, expected);
    const FormScale scale(textHeight);
    QCOMPARE(scale.Apply(value), expected);
    QCOMPARE(scale.IsIdentity(), textHeight == 13);
    // A height of 13 becomes exactly textHeight, since 13 * textHeight / 13 leaves no remainder; y
    // stays 0 at any scale.
    QCOMPARE(scale.Apply(QRect(value, 0, 1, 13)), QRect(expected, 0, scale.Apply(1), textHeight));
}

// A height of 0 would shrink every size to nothing and -13 would flip every sign, so the
// constructor must throw before such a scale exists.
void TestFormRules::scaleRejectsNonPositiveTextHeight()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormScale(0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormScale(-13));
}

// A core application without a GUI is enough here, because no test creates a widget, a font or a
// screen.
QTEST_GUILESS_MAIN(TestFormRules)
#include "tst_formrules.moc"
