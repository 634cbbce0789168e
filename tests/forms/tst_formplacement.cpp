// Where a form's window goes on screens of common sizes and resolutions: worked examples of the
// rule, then the three programs' designs at 96 to 192 dpi on three screens with two kinds of panel.
#include "DesignLoader.h"
#include "FormScale.h"
#include "Scaled.h"
#include "TApplication.h"
#include "TForm.h"
#include "WindowPlacement.h"

#include <QTest>

namespace {

struct Screen {
    const char* name;
    QSize size;
};

const Screen kScreens[] = {{"1366x768", {1366, 768}}, {"1920x1080", {1920, 1080}}, {"1920x1200", {1920, 1200}}};

// A taskbar along the bottom edge, or a top bar along the top one.
struct Panel {
    const char* name;
    int top;
    int bottom;
};

const Panel kPanels[] = {{"taskbar", 0, 40}, {"top bar", 32, 0}};

// A title bar and thin edges, as window managers draw them.
constexpr QMargins kFrame(4, 28, 4, 4);

// Paths below SOURCE_DIR. Positions and sizes are read from these files, so a changed design
// changes the rows.
const char* const kDesigns[] = {"codegrid/Unit1.json", "codelist/Unit1.json", "runpack/Komprim_Unit.json"};

} // namespace

class TestFormPlacement : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first, then runs its partner once for each row that
    // was added.
    void workedExamples_data();
    void workedExamples();
    void programsOnCommonScreens_data();
    void programsOnCommonScreens();
};

void TestFormPlacement::workedExamples_data()
{
    // Names and types must match the QFETCH lines, and each row gives its values in this order.
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QSize>("client");
    // The client size is the outer size less the frame: 478 - 4 - 4 = 470 and 666 - 28 - 4 = 634.
    QTest::newRow("fits: stays where designed") << QRect(189, 106, 478, 666) << kFrame << QRect(0, 0, 1920, 1040)
                                                << QRect(189, 106, 478, 666) << QSize(470, 634);
    // The area ends at 32 + 1048 = 1080, so the top goes to 1080 - 1025 = 55. With an empty frame,
    // client and outer sizes are equal.
    QTest::newRow("too low: up just enough, no frame known yet")
        << QRect(189, 106, 735, 1025) << QMargins() << QRect(0, 32, 1920, 1048) << QRect(189, 55, 735, 1025)
        << QSize(735, 1025);
    // 1500 + 500 passes the edge at 1920 by 80, so the left side moves back to 1420.
    QTest::newRow("too far right: left just enough") << QRect(1500, 100, 500, 300) << kFrame << QRect(0, 0, 1920, 1040)
                                                     << QRect(1420, 100, 500, 300) << QSize(492, 268);
    // 1332 does not fit in 1168, so the height is cut and the window starts at the area's top, 32;
    // the width of 956 fits and the left side stays.
    QTest::newRow("taller than the area: cut to it, at its top")
        << QRect(189, 106, 956, 1332) << kFrame << QRect(0, 32, 1920, 1168) << QRect(189, 32, 956, 1168)
        << QSize(948, 1136);
    QTest::newRow("larger both ways: the whole area")
        << QRect(200, 108, 1000, 900) << kFrame << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << QSize(792, 568);
    QTest::newRow("under a panel at the left: right just enough")
        << QRect(10, 106, 478, 666) << kFrame << QRect(64, 0, 1856, 1080) << QRect(64, 106, 478, 666)
        << QSize(470, 634);
    // Coordinates run on across screens: this area reaches from 1920 to 3840, so 2100 fits and
    // only the top moves, to 1080 - 666 = 414.
    QTest::newRow("on a second screen to the right")
        << QRect(2100, 700, 478, 666) << kFrame << QRect(1920, 0, 1920, 1080) << QRect(2100, 414, 478, 666)
        << QSize(470, 634);
    // An empty area means no screen: position and size stay, but the frame is still taken off the
    // client size.
    QTest::newRow("no screen known: as designed")
        << QRect(189, 106, 478, 666) << kFrame << QRect() << QRect(189, 106, 478, 666) << QSize(470, 634);
}

void TestFormPlacement::workedExamples()
{
    QFETCH(QRect, designed);
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, outer);
    QFETCH(QSize, client);
    const WindowPlacement placement = PlaceWindow(designed, frame, available);
    QCOMPARE(placement.outer, outer);
    QCOMPARE(placement.client, client);
}

void TestFormPlacement::programsOnCommonScreens_data()
{
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("asDesigned");
    for (const char* path : kDesigns) {
        const QJsonObject design = DesignLoader::Read(QStringLiteral(SOURCE_DIR "/") + QLatin1String(path));
        const QRect atDesign(design["Left"].toInt(), design["Top"].toInt(), design["Width"].toInt(),
                             design["Height"].toInt());
        QVERIFY2(atDesign.isValid(), path);
        for (const double dpi : {96.0, 120.0, 144.0, 192.0}) {
            const FormScale scale(DesignTextHeightAt(dpi));
            const QRect designed(atDesign.topLeft(), scale.Apply(atDesign.size()));
            for (const Screen& screen : kScreens) {
                for (const Panel& panel : kPanels) {
                    const QRect available(0, panel.top, screen.size.width(),
                                          screen.size.height() - panel.top - panel.bottom);
                    // At 96 dpi on an ordinary screen nothing changes.
                    const bool ordinary = dpi == 96 && screen.size.height() >= 1080;
                    QTest::addRow("%s at %g dpi on %s with a %s", path, dpi, screen.name, panel.name)
                        << designed << available << ordinary;
                }
            }
        }
    }
}

void TestFormPlacement::programsOnCommonScreens()
{
    QFETCH(QRect, designed);
    QFETCH(QRect, available);
    QFETCH(bool, asDesigned);
    const WindowPlacement placement = PlaceWindow(designed, kFrame, available);
    const QRect outer = placement.outer;

    QVERIFY(available.contains(outer));
    // boundedTo takes the smaller width and the smaller height separately, so a window is cut only
    // in the direction that does not fit.
    QCOMPARE(outer.size(), designed.size().boundedTo(available.size()));
    QCOMPARE(placement.client, outer.size().shrunkBy(kFrame));
    // asDesigned is a demand on the design files too: at 96 dpi on a screen at least 1080 high
    // they must fit, or this comparison fails.
    if (asDesigned || available.contains(designed)) {
        QCOMPARE(outer, designed);
    }
    // Moved no further than it must: a window moved up (left) ends at the area's bottom (right).
    if (outer.y() < designed.y()) {
        QCOMPARE(outer.bottom(), available.bottom());
    }
    if (outer.x() < designed.x()) {
        QCOMPARE(outer.right(), available.right());
    }
    if (outer.y() > designed.y()) {
        QCOMPARE(outer.top(), available.top());
    }
}

int main(int argc, char** argv)
{
    // The stand-in fonts that give the designs their text height at each resolution.
    TApplication app(argc, argv);
    Application->Initialize();
    TestFormPlacement test;
    // The number of failed tests becomes the exit code, so 0 means that none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formplacement.moc"
