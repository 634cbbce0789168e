#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

// The form's open-file dialog; it has no place on screen. Execute() shows the desktop's own open
// dialog (through Qt's platform theme: GTK's, or the desktop portal's), and Qt's where the desktop
// offers none, for one file, opened at the last confirmed name (the desktop's dialog can only
// select a name that exists; for one that does not, it opens in its folder); a name that does not
// exist yet is accepted. Only a confirmed choice changes FileName, to the full path.
// Qt's own dialog takes the scale of the form it belongs to (its font, size and columns grow with
// the form's font, as the form's controls do) and opens centred over the form, whole on its
// screen: cut to the screen's available area where its size (as Qt's remembered state makes it,
// too) would not fit.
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
    // The dialog's options, as a design names them. The one known option is "HideReadOnly", and
    // it is always set: the dialog never shows a read-only check box. Options without it, or
    // with any other name, throw std::invalid_argument, so that a design cannot ask for a box
    // that would not be there.
    QStringList Options() const;
    void SetOptions(const QStringList& options);

private:
    QString fileName_;
};
