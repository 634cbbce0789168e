#pragma once
// Qt's file dialog remembers where it was and how it was laid out (QtProject.conf, in the user's
// configuration folder). A test process that opens it keeps that file in a scratch folder of its
// own, so that what it sees depends on nothing that ran before it; made before the application
// object, which reads the folder's place once. Forget() wipes what the dialog remembered, for a test
// function that starts from a fresh state whatever ran before it in the same process.

#include "ScratchDir.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QtGlobal>

class OwnConfigFolder {
public:
    OwnConfigFolder() { qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder_.Path())); }

    static void Forget()
    {
        QSettings remembered(QSettings::UserScope, QStringLiteral("QtProject"));
        remembered.clear();
        remembered.sync();
    }

private:
    ScratchDir folder_;
};
