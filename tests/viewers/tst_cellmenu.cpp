// A grid cell's context menu apart from any grid: what it holds, and where the keyboard opens it.
#include "CellMenu.h"
#include "ContextMenu.h"
#include "ShowActive.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <memory>

class TestCellMenu : public QObject {
    Q_OBJECT

private slots:
    void menuHoldsHeadingAndCopy_data();
    void menuHoldsHeadingAndCopy();
    void keyboardPlace_data();
    void keyboardPlace();
};

void TestCellMenu::menuHoldsHeadingAndCopy_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("items"); // separators included
    QTest::newRow("no heading: copying alone") << QString() << 1;
    QTest::newRow("a heading") << "A  65 (0x41)" << 3;
    QTest::newRow("a heading with '&', shown as it is") << "&  38 (0x26)" << 3;
}

void TestCellMenu::menuHoldsHeadingAndCopy()
{
    QFETCH(QString, heading);
    QFETCH(int, items);
    QWidget parent;
    int copied = 0;
    std::unique_ptr<QMenu> menu(MakeCellMenu(&parent, heading, [&copied] { ++copied; }));
    QVERIFY(menu->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(menu->actions().size(), items);
    QCOMPARE(MenuHeading(*menu), heading);
    QAction* copy = menu->actions().last();
    QCOMPARE(copy->text(), QStringLiteral("&Kopírovat"));
    QCOMPARE(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    QVERIFY(copy->isShortcutVisibleInContextMenu());
    copy->trigger();
    QCOMPARE(copied, 1);
}

void TestCellMenu::keyboardPlace_data()
{
    // A scroll area shows 200 x 100 pixels of a 400 x 500 content, which holds a view of
    // 300 x 100 at viewTop.
    QTest::addColumn<int>("viewTop");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("corner"); // where the menu opens, in the view's coordinates
    QTest::newRow("a cell that shows: at its bottom-left corner") << 0 << QRect(10, 10, 40, 20) << QPoint(10, 29);
    QTest::newRow("a cell below the scroll area's view: scrolled into it")
        << 300 << QRect(10, 10, 40, 20) << QPoint(10, 29);
    QTest::newRow("a cell right of it: scrolled into it") << 0 << QRect(250, 10, 40, 20) << QPoint(250, 29);
    QTest::newRow("a cell past the view's own edge: at the edge") << 0 << QRect(10, 90, 40, 20) << QPoint(10, 99);
    QTest::newRow("no cell: the view's corner") << 300 << QRect() << QPoint(0, 0);
}

void TestCellMenu::keyboardPlace()
{
    QFETCH(int, viewTop);
    QFETCH(QRect, area);
    QFETCH(QPoint, corner);
    QScrollArea scrollArea;
    scrollArea.setFrameShape(QFrame::NoFrame);
    scrollArea.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->resize(400, 500);
    auto* view = new QWidget(content);
    view->setGeometry(0, viewTop, 300, 100);
    scrollArea.setWidget(content);
    scrollArea.resize(200, 100);
    QVERIFY(ShowActive(scrollArea));

    const QPoint place = PlaceCellMenu(*view, area);
    QCOMPARE(view->mapFromGlobal(place), corner);
    const QWidget* shown = scrollArea.viewport();
    QVERIFY2(
        QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size()).contains(place),
        qPrintable(
            QStringLiteral("the menu opens at %1, %2, outside the scroll area's view").arg(place.x()).arg(place.y())));
}

QTEST_MAIN(TestCellMenu)

#include "tst_cellmenu.moc"
