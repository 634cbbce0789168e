#include "Scaled.h"
#include "TApplication.h"
#include "TButton.h"
#include "TEdit.h"
#include "TForm.h"
#include "TStaticText.h"

#include <QScreen>
#include <QTest>

class TScalingForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(TButton* Button1 MEMBER Button1)
    Q_PROPERTY(TEdit* Edit1 MEMBER Edit1)
    Q_PROPERTY(TStaticText* Label1 MEMBER Label1)

public:
    TButton* Button1 = nullptr;
    TEdit* Edit1 = nullptr;
    TStaticText* Label1 = nullptr;
};

namespace {
constexpr double kForcedDpi = 144;
} // namespace

// A whole program's form on a screen of 144 dpi, as CreateForm builds it.
class TestFormScaling : public QObject {
    Q_OBJECT

private slots:
    void screenReportsForcedResolution();
    void formScalesByTextHeight();
};

void TestFormScaling::screenReportsForcedResolution()
{
    // Qt does no scaling of its own: the program sees the resolution and scales its forms itself.
    QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), kForcedDpi);
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
}

void TestFormScaling::formScalesByTextHeight()
{
    TScalingForm* form = nullptr;
    Application->CreateForm(form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));

    QCOMPARE(form->font().pixelSize(), 17); // 11 * 144 / 96 = 16.5, rounded up
    const int textHeight = QFontMetrics(form->font()).height();
    QVERIFY2(textHeight > 13, qPrintable(QString::number(textHeight)));
    QCOMPARE(form->Scale().TextHeight(), textHeight);

    QCOMPARE(form->Button1->geometry(),
             QRect(Scaled(8, textHeight), Scaled(64, textHeight), Scaled(73, textHeight), Scaled(33, textHeight)));
    // An edit's and a label's margins around their text grow with the rest.
    QCOMPARE(form->Edit1->geometry(), QRect(Scaled(240, textHeight), Scaled(80, textHeight), Scaled(57, textHeight),
                                            form->Edit1->fontMetrics().height() + Scaled(8, textHeight)));
    QCOMPARE(form->Label1->pos(), QPoint(Scaled(240, textHeight), Scaled(64, textHeight)));
    QCOMPARE(form->Label1->font().pixelSize(), Scaled(16, textHeight));
    QCOMPARE(form->Label1->height(), form->Label1->fontMetrics().height() + 2 * Scaled(2, textHeight));
    // The window keeps its designed place; its outer size grows with its controls.
    QCOMPARE(form->frameGeometry(), QRect(30, 40, Scaled(323, textHeight), Scaled(144, textHeight)));
}

int main(int argc, char** argv)
{
    qputenv("QT_FONT_DPI", QByteArray::number(kForcedDpi));
    TApplication app(argc, argv);
    app.Initialize();
    TestFormScaling test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formscaling.moc"
