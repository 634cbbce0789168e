#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

// The form's open-file dialog; it has no place on screen. Execute() shows the desktop's own open
// dialog (through Qt's platform theme: GTK's, or the desktop portal's), and Qt's where the desktop
// offers none, for one file, opened at the last confirmed name (the desktop's dialog can only
// select a name that exists; for one that does not, it opens in its folder); a name that does not
// exist yet is accepted. Only a confirmed choice changes FileName, to the full path.
class TOpenDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(QStringList Options READ Options WRITE SetOptions)

public:
    explicit TOpenDialog(QObject* parent = nullptr);

    // True when the user confirmed a file; false (and nothing changed) on cancel.
    bool Execute();

    QString FileName() const;
    void SetFileName(const QString& fileName);
    QStringList Options() const;
    // Known options: "HideReadOnly" (the dialog has no read-only check box to hide).
    // Throws std::invalid_argument for any other name.
    void SetOptions(const QStringList& options);

private:
    QString fileName_;
    QStringList options_;
};
