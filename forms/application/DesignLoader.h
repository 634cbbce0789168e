#pragma once
// Reads a form's design and builds it on the form: the form's font and scale, its own settings,
// and its controls, each bound to the form's member of its name, its events to the form's
// handlers, its links to other controls, the tab order. In two steps, so that the form can place
// itself between them: ApplyFont, then Build. A design is a JSON object:
//   { "Name", "Caption", "Left", "Top", "Width", "Height" (outer size and place of the window),
//     "Font": { "Name", "Height" (text height in pixels at 96 dpi) }, "OnCreate": handler,
//     "Controls": [ { "Class", "Name", "Left", "Top", "Width", "Height", "TabOrder", "Font",
//                     "On<Event>": handler, any other key: a Q_PROPERTY of the control (an
//                     enumeration by an enumerator's name, a set of flags as a list of names) } ] }
// The derived form declares each control as Q_PROPERTY(TButton* Button1 MEMBER Button1), which
// its "Name" binds, and each handler as Q_INVOKABLE void Name(QObject* Sender); "On<Event>" binds
// the control's signal <Event>, which takes (QObject* Sender), to the handler named. A property
// that holds a control (a label's FocusControl) takes the Name of another control of the design,
// set once every control is built. A TStaticText sizes itself to its text, so a design's
// Width/Height for it only records the designer's size. Anything in the design that the form or a
// control does not declare is an error (std::runtime_error naming it), as is a missing or
// malformed design.
// A control with pixel measures of its own (a grid's cells) declares
// Q_INVOKABLE void ChangeScale(int numerator, int denominator), which the loader calls with the
// form's scale when the form scales (its text height is not the design's 13 pixels), after the
// control's design settings are applied.

#include "FormScale.h"

#include <QJsonObject>
#include <QList>
#include <QMetaMethod>
#include <QRect>
#include <QString>

#include <functional>
#include <utility>

class QObject;
class QWidget;

class DesignLoader {
public:
    // The design object from a resource (or file) path; throws when missing or not a JSON object.
    static QJsonObject Read(const QString& path);

    // How an event reaches its handler: through the form's guard.
    using HandlerCall = std::function<void(const QMetaMethod& handler, QObject* sender)>;

    // form: the form whose members, properties and handlers the design names; client: its widget
    // that holds the controls.
    DesignLoader(QWidget& form, QWidget& client, const QJsonObject& design, HandlerCall callHandler);

    // Sets the design's font on the form as it comes out on a screen of logicalDpi; its scale.
    FormScale ApplyFont(double logicalDpi);
    // The form's outer place and size as designed, at 96 dpi.
    QRect Place() const;
    // Builds and binds the rest at the scale of ApplyFont; gives the creation handler, if named.
    QMetaMethod Build();

private:
    // Each placed control with its "TabOrder".
    using TabStops = QList<std::pair<int, QWidget*>>;
    // A property of a control that names another control of the design.
    struct ControlLink {
        QObject* control;
        QString property;
        QString target;
    };
    using ControlLinks = QList<ControlLink>;

    void BuildControl(const QJsonObject& description, TabStops& tabStops, ControlLinks& links);
    void LinkControls(const ControlLinks& links);
    void BindMember(const QString& name, QObject* control);
    void BindEvent(QObject* control, const QString& event, const QString& handlerName);
    QMetaMethod FindHandler(const QString& handlerName) const;

    QWidget& form_;
    QWidget& client_;
    HandlerCall callHandler_;
    QJsonObject design_;
    QString owner_;
    FormScale scale_;
};
