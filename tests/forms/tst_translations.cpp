// The toolkit's own texts follow the user's language: under a Czech locale the file dialog and
// the standard buttons speak Czech, under the C locale English. The locale is the process's, so
// ctest runs this test once per locale, naming the language it expects in EXPECTED_LANGUAGE.

#include "OwnConfigFolder.h"
#include "TApplication.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void standardButtonsSpeakTheUsersLanguage();
    void fileDialogSpeaksTheUsersLanguage();

private:
    static bool Czech() { return qEnvironmentVariable("EXPECTED_LANGUAGE") == QLatin1String("cs"); }
};

void TestTranslations::standardButtonsSpeakTheUsersLanguage()
{
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(),
             Czech() ? QStringLiteral("Zrušit") : QStringLiteral("Cancel"));
}

void TestTranslations::fileDialogSpeaksTheUsersLanguage()
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        labels.append(label->text());
    }
    // The label before the file name box.
    QVERIFY2(labels.contains(Czech() ? QStringLiteral("Název &souboru:") : QStringLiteral("File &name:")),
             qPrintable(labels.join(QLatin1String(" | "))));
}

int main(int argc, char** argv)
{
    // What the file dialog remembers goes to a folder of the test's own.
    const OwnConfigFolder config;
    TApplication app(argc, argv);
    app.Initialize();
    TestTranslations test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
