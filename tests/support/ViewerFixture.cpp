/*
 * Gives each test a window of its own and checks the pixels that a viewer's test lists. init
 * builds the window through the stored creation function and requires both form and grid; cleanup
 * deletes it and empties the pointers that Form and Grid hand out. linesAndBackgrounds then runs
 * once per listed pixel.
 */
#include "ViewerFixture.h"

#include "GridImage.h"
#include "ShowActive.h"

#include <QTest>

ViewerFixture::Pixel::Pixel(const char* name, QPoint place, QColor colour)
    : name(name)
    , place(place)
    , colour(colour)
{}

ViewerFixture::Pixel::Pixel(const char* name, QPoint place, QPalette::ColorRole role)
    : name(name)
    , place(place)
    , role(role)
{}

TForm* ViewerFixture::Form() const
{
    return viewer_.form;
}

TStringGrid* ViewerFixture::Grid() const
{
    return viewer_.grid;
}

void ViewerFixture::RecreateAt(double logicalDpi)
{
    // Deletes first: both functions work on one form variable, which the new form overwrites.
    deleteForm_();
    viewer_ = createForm_(logicalDpi);
}

void ViewerFixture::init()
{
    viewer_ = createForm_(std::nullopt);
    QVERIFY(viewer_.form);
    QVERIFY(viewer_.grid);
}

void ViewerFixture::cleanup()
{
    deleteForm_();
    viewer_ = {};
}

void ViewerFixture::linesAndBackgrounds_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QPalette::ColorRole>("role");
    for (const Pixel& row : LineAndBackgroundPixels()) {
        QTest::newRow(row.name) << row.place << row.colour << row.role;
    }
}

void ViewerFixture::linesAndBackgrounds()
{
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);
    QFETCH(QPalette::ColorRole, role);
    QVERIFY(ShowActive(*Form()));
    // NoRole marks a fixed colour.
    if (role != QPalette::NoRole) {
        colour = Grid()->palette().color(role);
    }
    // By name: the palette may hold a colour in another colour model than the image's plain RGB.
    QCOMPARE(GrabView(*Grid()).pixelColor(pixel).name(), colour.name());
}
