#include "DesignLoader.h"

#include "ControlFactory.h"
#include "EventBinding.h"

#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaProperty>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Being noreturn, it lets the checks below go straight on after a failed test without a return of
// their own.
[[noreturn]] void DesignError(const QString& what)
{
    throw std::runtime_error(("Form design: " + what).toStdString());
}

// A missing key gives an undefined value, which is not a number and so is refused too.
int IntValue(const QJsonObject& object, const QString& key, const QString& owner)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble()) {
        DesignError(owner + ": \"" + key + "\" must be a whole number");
    }
    const double number = value.toDouble();
    // JSON numbers arrive as doubles: 8.0 passes, 2.5 and 3000000000 do not. The range is tested
    // before the cast, which would be undefined for a number that int cannot hold.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max() ||
        number != std::trunc(number)) {
        DesignError(owner + ": \"" + key + "\" must be a whole number");
    }
    return static_cast<int>(number);
}

QString StringValue(const QJsonObject& object, const QString& key, const QString& owner)
{
    const QJsonValue value = object.value(key);
    if (!value.isString() || value.toString().isEmpty()) {
        DesignError(owner + ": \"" + key + "\" must be a non-empty text");
    }
    return value.toString();
}

// All four keys are required, and the numbers are the design's own pixels, not yet scaled.
QRect DesignRect(const QJsonObject& object, const QString& owner)
{
    return QRect(IntValue(object, "Left", owner), IntValue(object, "Top", owner), IntValue(object, "Width", owner),
                 IntValue(object, "Height", owner));
}

// A design font: its face name and its text height in pixels, which the caller scales.
struct DesignFont {
    QString name;
    int height;
};

DesignFont ReadFont(const QJsonValue& value, const QString& owner)
{
    if (!value.isObject()) {
        DesignError(owner + ": \"Font\" must be an object with Name and Height");
    }
    const QJsonObject font = value.toObject();
    // Unknown keys are refused so that a misspelt setting is reported instead of being ignored.
    for (auto it = font.begin(); it != font.end(); ++it) {
        if (it.key() != "Name" && it.key() != "Height") {
            DesignError(owner + ": unknown font setting \"" + it.key() + "\"");
        }
    }
    return {StringValue(font, "Name", owner), IntValue(font, "Height", owner)};
}

QFont MakeFont(const QString& name, int pixelHeight)
{
    QFont font(name);
    font.setPixelSize(pixelHeight);
    return font;
}

// A design value as the property takes it. Qt turns a text into an enumerator by its name (a
// name it does not know fails the write); a set of flags is a list of names, which Qt reads
// joined by '|'.
QVariant DesignVariant(const QMetaProperty& property, const QJsonValue& value)
{
    if (!property.isFlagType() || !value.isArray()) {
        return value.toVariant();
    }
    QStringList names;
    for (const QJsonValue& name : value.toArray()) {
        if (!name.isString()) {
            return value.toVariant();
        }
        names.append(name.toString());
    }
    // No names: no flags, which Qt reads from no text only as a number.
    return names.isEmpty() ? QVariant(0) : QVariant(names.join(QLatin1Char('|')));
}

void SetDeclaredProperty(QObject* target, const QString& key, const QJsonValue& value, const QString& owner)
{
    const QMetaObject* meta = target->metaObject();
    const int index = meta->indexOfProperty(key.toLatin1().constData());
    if (index < 0) {
        DesignError(owner + " (" + meta->className() + ") has no property \"" + key + "\"");
    }
    const QMetaProperty property = meta->property(index);
    const auto refuse = [&](const QString& why) {
        DesignError(owner + ": property \"" + key + "\" cannot take the value " +
                    QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)) + why);
    };
    bool written = false;
    try {
        written = property.isWritable() && property.write(target, DesignVariant(property, value));
    } catch (const std::exception& error) {
        // A control's setter refuses values it cannot represent.
        refuse(": " + QString::fromStdString(error.what()));
    }
    if (!written) {
        refuse(QString());
    }
}

// A property whose type is a pointer to a QObject, given as a text: the name of another control.
bool NamesControl(const QObject* target, const QString& key, const QJsonValue& value)
{
    // An unknown key gives false here and so reaches SetDeclaredProperty, which reports it.
    const int index = target->metaObject()->indexOfProperty(key.toLatin1().constData());
    return index >= 0 && value.isString() &&
           target->metaObject()->property(index).metaType().flags().testFlag(QMetaType::PointerToQObject);
}

// A control's own pixel measures, if it has any, follow the form's scale.
void ScaleOwnMeasures(QObject* control, const FormScale& scale)
{
    const QMetaObject* meta = control->metaObject();
    const int index = meta->indexOfMethod("ChangeScale(int,int)");
    // Controls without this method are left alone. The scale is passed as a ratio of two whole
    // numbers, and the direct connection makes the call finish before the next step.
    if (index >= 0) {
        meta->method(index).invoke(control, Qt::DirectConnection, Q_ARG(int, scale.TextHeight()),
                                   Q_ARG(int, FormScale::kDesignTextHeight));
    }
}

bool IsEventKey(const QString& key)
{
    // "OnClick" is an event key; "On" is too short, and "Only" has a small letter in third place.
    return key.size() > 2 && key.startsWith(QLatin1String("On")) && key.at(2).isUpper();
}

} // namespace

// owner_ is the name used in messages about the form. It falls back to "form" when the design has
// no text for Name, so that errors can be worded before Build checks that key.
DesignLoader::DesignLoader(QWidget& form, QWidget& client, const QJsonObject& design, HandlerCall callHandler)
    : form_(form)
    , client_(client)
    , callHandler_(std::move(callHandler))
    , design_(design)
    , owner_(design.value("Name").toString(QStringLiteral("form")))
{}

QJsonObject DesignLoader::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DesignError(path + " cannot be opened: " + file.errorString());
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        DesignError(path + " is not valid JSON: " + parseError.errorString() + " at offset " +
                    QString::number(parseError.offset));
    }
    if (!document.isObject()) {
        DesignError(path + " does not hold a JSON object");
    }
    return document.object();
}

// The scale comes from the measured height of the font that Qt really picked, not from the height
// asked for, so a substituted font still gives fitting controls.
FormScale DesignLoader::ApplyFont(double logicalDpi)
{
    const DesignFont designFont = ReadFont(design_.value("Font"), owner_);
    const QFont font = MakeFont(designFont.name, FormScale::FontHeightForDpi(designFont.height, logicalDpi));
    form_.setFont(font);
    scale_ = FormScale(QFontMetrics(font).height());
    return scale_;
}

QRect DesignLoader::Place() const
{
    return DesignRect(design_, owner_);
}

// Applies the form's own settings first, then creates the controls, links them to each other, and
// settles tab order, focus and minimum size. The OnCreate handler is only looked up and returned,
// not called; without that key the returned method is invalid, which the caller can test with
// isValid.
QMetaMethod DesignLoader::Build()
{
    const QJsonObject& design = design_;
    const QString& owner = owner_;
    QMetaMethod creationHandler;
    // QJsonObject hands out its keys sorted, so settings are applied in that order and not as
    // written in the design.
    for (auto it = design.begin(); it != design.end(); ++it) {
        const QString key = it.key();
        // Place reads the four measures and ApplyFont the font; Controls is handled after this
        // loop.
        if (key == "Left" || key == "Top" || key == "Width" || key == "Height" || key == "Font" || key == "Controls") {
            continue;
        }
        if (key == "Name") {
            form_.setObjectName(StringValue(design, key, owner));
        } else if (key == "Caption" && it.value().isString()) {
            form_.setWindowTitle(it.value().toString());
        } else if (key == "Caption") {
            DesignError(owner + ": \"Caption\" must be a text");
        } else if (key == "OnCreate") {
            // This key has to be tested before the general event keys, which are refused for the
            // form.
            creationHandler = FindHandler(StringValue(design, key, owner));
        } else if (IsEventKey(key)) {
            DesignError(owner + " has no event \"" + key + "\"");
        } else {
            SetDeclaredProperty(&form_, key, it.value(), owner);
        }
    }

    const QJsonValue controls = design.value("Controls");
    // A form without the key is allowed: an undefined value turns into an empty array below.
    if (!controls.isUndefined() && !controls.isArray()) {
        DesignError(owner + ": \"Controls\" must be an array");
    }
    TabStops tabStops;
    ControlLinks links;
    for (const QJsonValue& control : controls.toArray()) {
        if (!control.isObject()) {
            DesignError(owner + ": every control must be an object");
        }
        BuildControl(control.toObject(), tabStops, links);
    }
    LinkControls(links);

    // The sort is stable, so controls with equal TabOrder keep their order in the design. For
    // sorted stops A, B, C the calls are (A, B) and then (B, C), each building on the one before.
    std::stable_sort(tabStops.begin(), tabStops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 1; i < tabStops.size(); ++i) {
        QWidget::setTabOrder(tabStops[i - 1].second, tabStops[i].second);
    }
    // The first control in the tab order that takes the Tab key has the focus when the form is
    // first activated, wherever it stands in the list.
    for (const auto& [order, widget] : tabStops) {
        if (widget->focusPolicy() & Qt::TabFocus) {
            widget->setFocus(Qt::OtherFocusReason);
            break;
        }
    }

    // The extent is that of the scaled controls. Children at (10, 20) sized 100 x 30 and at (50,
    // 5) sized 20 x 60 give 110 x 65.
    QSize extent;
    for (const QWidget* child : client_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        extent = extent.expandedTo(QSize(child->x() + child->width(), child->y() + child->height()));
    }
    client_.setMinimumSize(extent);
    return creationHandler;
}

// Creates one control, stores it in the form's member of the same name and applies its settings.
// The object name is set early because LinkControls later finds its targets by it. Tab stops and
// links are only collected here, since they need the whole set of controls.
void DesignLoader::BuildControl(const QJsonObject& description, TabStops& tabStops, ControlLinks& links)
{
    const QString name = StringValue(description, "Name", "control");
    const QString className = StringValue(description, "Class", name);
    QObject* control = CreateControl(className, &client_);
    if (!control) {
        DesignError(name + ": unknown control class \"" + className + "\"");
    }
    control->setObjectName(name);
    BindMember(name, control);

    // Null for a control that is not a widget. Such a control may have properties and events, but
    // a single layout key is enough to refuse it.
    QWidget* widget = qobject_cast<QWidget*>(control);
    const bool placed = description.contains("Left") || description.contains("Top") || description.contains("Width") ||
                        description.contains("Height");
    if (!widget && (placed || description.contains("Font") || description.contains("TabOrder"))) {
        DesignError(name + " (" + className + ") has no place on the form");
    }

    for (auto it = description.begin(); it != description.end(); ++it) {
        const QString key = it.key();
        // These keys are either already used above or applied after the loop, where the control is
        // known to be a widget.
        if (key == "Class" || key == "Name" || key == "Left" || key == "Top" || key == "Width" || key == "Height" ||
            key == "Font" || key == "TabOrder") {
            continue;
        }
        if (IsEventKey(key)) {
            BindEvent(control, key, StringValue(description, key, name));
        } else if (NamesControl(control, key, it.value())) {
            // The control named may come later in the design.
            links.append({control, key, it.value().toString()});
        } else {
            SetDeclaredProperty(control, key, it.value(), name);
        }
    }

    if (!widget) {
        return;
    }
    if (description.contains("Font")) {
        const DesignFont ownFont = ReadFont(description.value("Font"), name);
        // The height is in design pixels and needs the form's scale. A control without its own
        // Font takes the form's by Qt's inheritance.
        widget->setFont(MakeFont(ownFont.name, scale_.Apply(ownFont.height)));
    }
    if (!scale_.IsIdentity()) {
        ScaleOwnMeasures(widget, scale_);
    }
    widget->setGeometry(scale_.Apply(DesignRect(description, name)));
    // Without this key the control is left out of the sorted chain, and so is not considered for
    // the first focus either.
    if (description.contains("TabOrder")) {
        tabStops.append({IntValue(description, "TabOrder", name), widget});
    }
}

void DesignLoader::LinkControls(const ControlLinks& links)
{
    for (const ControlLink& link : links) {
        const QString owner = link.control->objectName();
        // Only direct children are searched, so an inner part of some control cannot be taken for
        // a control of the design.
        QObject* target = client_.findChild<QObject*>(link.target, Qt::FindDirectChildrenOnly);
        if (!target) {
            DesignError(owner + ": \"" + link.property + "\" names no control \"" + link.target + "\"");
        }
        const QMetaObject* meta = link.control->metaObject();
        // The index is valid, as NamesControl found this property before the link was recorded.
        const QMetaProperty property = meta->property(meta->indexOfProperty(link.property.toLatin1().constData()));
        // The write fails when the target's class does not fit the property's pointer type.
        if (!property.isWritable() || !property.write(link.control, QVariant::fromValue(target))) {
            DesignError(owner + ": \"" + link.property + "\" cannot hold " + link.target + " (" +
                        target->metaObject()->className() + ")");
        }
    }
}

// Needs a property on the form's class named like the control: a control "StringGrid1" is stored
// in the property StringGrid1, through which the form's own code then reaches it.
void DesignLoader::BindMember(const QString& name, QObject* control)
{
    const QMetaObject* meta = form_.metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index < 0) {
        DesignError(QString::fromLatin1(meta->className()) + " has no member \"" + name + "\"");
    }
    const QMetaProperty member = meta->property(index);
    // Reading the member back confirms that it holds this very control, beyond the write's own
    // report of success.
    if (!member.write(&form_, QVariant::fromValue(control)) || member.read(&form_).value<QObject*>() != control) {
        DesignError(QString::fromLatin1(meta->className()) + "::" + name + " cannot hold a " +
                    control->metaObject()->className());
    }
}

// Joins a control's signal to a form handler, both known only by name: the event "OnClick" needs a
// signal OnClick(QObject*). The connection goes through an EventBinding, so that the handler runs
// by way of callHandler_ and not directly.
void DesignLoader::BindEvent(QObject* control, const QString& event, const QString& handlerName)
{
    const QMetaObject* meta = control->metaObject();
    const QByteArray signature = QMetaObject::normalizedSignature((event + "(QObject*)").toLatin1().constData());
    const int signalIndex = meta->indexOfSignal(signature.constData());
    if (signalIndex < 0) {
        DesignError(control->objectName() + " (" + meta->className() + ") has no event \"" + event + "\"");
    }
    const QMetaMethod handler = FindHandler(handlerName);
    // The call and the handler are captured by value, so the binding does not depend on this
    // loader still existing when the event comes.
    auto* binding =
        new EventBinding([call = callHandler_, handler](QObject* sender) { call(handler, sender); }, control);
    const QMetaMethod dispatch =
        binding->metaObject()->method(binding->metaObject()->indexOfSlot("Dispatch(QObject*)"));
    if (!QObject::connect(control, meta->method(signalIndex), binding, dispatch)) {
        DesignError(control->objectName() + ": event \"" + event + "\" cannot be connected");
    }
}

QMetaMethod DesignLoader::FindHandler(const QString& handlerName) const
{
    // "FormCreate" is looked up as "FormCreate(QObject*)". Qt finds only methods known to its
    // meta-object system, so a handler must be a slot or marked Q_INVOKABLE.
    const QByteArray signature = QMetaObject::normalizedSignature((handlerName + "(QObject*)").toLatin1().constData());
    const QMetaObject* meta = form_.metaObject();
    const int index = meta->indexOfMethod(signature.constData());
    if (index < 0) {
        DesignError(QString::fromLatin1(meta->className()) + " has no handler " + QString::fromLatin1(signature));
    }
    return meta->method(index);
}
