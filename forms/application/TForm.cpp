#include "TForm.h"

#include "ControlFactory.h"
#include "EAbort.h"
#include "ErrorBox.h"
#include "ErrorBoxText.h"
#include "EventBinding.h"
#include "FormOwner.h"
#include "ProgramTitle.h"
#include "TProgressWindow.h"
#include "TStopSignals.h"
#include "WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QMetaProperty>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <stdexcept>
#include <thread>

namespace {

[[noreturn]] void DesignError(const QString& what)
{
    throw std::runtime_error(("Form design: " + what).toStdString());
}

int IntValue(const QJsonObject& object, const QString& key, const QString& owner)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble()) {
        DesignError(owner + ": \"" + key + "\" must be a whole number");
    }
    const double number = value.toDouble();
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
        written = property.isWritable() && property.write(target, value.toVariant());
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
    const int index = target->metaObject()->indexOfProperty(key.toLatin1().constData());
    return index >= 0 && value.isString() &&
           target->metaObject()->property(index).metaType().flags().testFlag(QMetaType::PointerToQObject);
}

// A control's own pixel measures, if it has any, follow the form's scale.
void ScaleOwnMeasures(QObject* control, const FormScale& scale)
{
    const QMetaObject* meta = control->metaObject();
    const int index = meta->indexOfMethod("ChangeScale(int,int)");
    if (index >= 0) {
        meta->method(index).invoke(control, Qt::DirectConnection, Q_ARG(int, scale.TextHeight()),
                                   Q_ARG(int, FormScale::kDesignTextHeight));
    }
}

// What the user does to a control, by any device; a swallowed event starts nothing, now or later.
// Listed rather than taken from QEvent::isInputEvent(): with that, a progress window's Esc
// stopped nothing.
bool IsInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

bool IsEventKey(const QString& key)
{
    return key.size() > 2 && key.startsWith(QLatin1String("On")) && key.at(2).isUpper();
}

} // namespace

TForm::TForm(QWidget* parent)
    : QWidget(parent)
    , scrollArea_(new QScrollArea(this))
    , client_(new QWidget)
{
    // The form scrolls its client area itself when the window is smaller than its controls.
    scrollArea_->setObjectName(QStringLiteral("FormScrollArea"));
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(true);
    client_->setObjectName(QStringLiteral("FormClientArea"));
    scrollArea_->setWidget(client_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea_);
}

TForm::~TForm() = default;

void TForm::SetOwner(FormOwner* owner)
{
    owner_ = owner;
}

FormOwner* TForm::Owner() const
{
    return owner_;
}

QJsonObject TForm::ReadDesign(const QString& path)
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

void TForm::Create(const QString& designPath)
{
    const QScreen* screen = this->screen();
    if (!screen) {
        throw std::runtime_error("No screen to show a form on");
    }
    ApplyDesign(ReadDesign(designPath), screen->logicalDotsPerInchY());
    RunCreationHandler();
}

void TForm::ApplyDesign(const QJsonObject& design, double logicalDpi)
{
    const QString owner = design.value("Name").toString(QStringLiteral("form"));
    const DesignFont designFont = ReadFont(design.value("Font"), owner);
    const QFont font = MakeFont(designFont.name, FormScale::FontHeightForDpi(designFont.height, logicalDpi));
    setFont(font);
    scale_ = FormScale(QFontMetrics(font).height());

    // The form keeps its designed place on the screen as far as it fits there; its size grows
    // with its controls.
    const QRect place = DesignRect(design, owner);
    designedOuterSize_ = place.size();
    designedPlace_ = place.topLeft();
    const WindowPlacement placement = PlaceOnScreen(QMargins());
    move(placement.outer.topLeft());
    resize(placement.client);

    for (auto it = design.begin(); it != design.end(); ++it) {
        const QString key = it.key();
        if (key == "Left" || key == "Top" || key == "Width" || key == "Height" || key == "Font" || key == "Controls") {
            continue;
        }
        if (key == "Name") {
            setObjectName(StringValue(design, key, owner));
        } else if (key == "Caption" && it.value().isString()) {
            setWindowTitle(it.value().toString());
        } else if (key == "Caption") {
            DesignError(owner + ": \"Caption\" must be a text");
        } else if (key == "OnCreate") {
            creationHandler_ = FindHandler(StringValue(design, key, owner));
        } else if (IsEventKey(key)) {
            DesignError(owner + " has no event \"" + key + "\"");
        } else {
            SetDeclaredProperty(this, key, it.value(), owner);
        }
    }

    const QJsonValue controls = design.value("Controls");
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

    QSize extent;
    for (const QWidget* child : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        extent = extent.expandedTo(QSize(child->x() + child->width(), child->y() + child->height()));
    }
    client_->setMinimumSize(extent);
}

void TForm::BuildControl(const QJsonObject& description, TabStops& tabStops, ControlLinks& links)
{
    const QString name = StringValue(description, "Name", "control");
    const QString className = StringValue(description, "Class", name);
    QObject* control = CreateControl(className, client_);
    if (!control) {
        DesignError(name + ": unknown control class \"" + className + "\"");
    }
    control->setObjectName(name);
    BindMember(name, control);

    QWidget* widget = qobject_cast<QWidget*>(control);
    const bool placed = description.contains("Left") || description.contains("Top") || description.contains("Width") ||
                        description.contains("Height");
    if (!widget && (placed || description.contains("Font") || description.contains("TabOrder"))) {
        DesignError(name + " (" + className + ") has no place on the form");
    }

    for (auto it = description.begin(); it != description.end(); ++it) {
        const QString key = it.key();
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
        widget->setFont(MakeFont(ownFont.name, scale_.Apply(ownFont.height)));
    }
    if (!scale_.IsIdentity()) {
        ScaleOwnMeasures(widget, scale_);
    }
    widget->setGeometry(scale_.Apply(DesignRect(description, name)));
    if (description.contains("TabOrder")) {
        tabStops.append({IntValue(description, "TabOrder", name), widget});
    }
}

void TForm::LinkControls(const ControlLinks& links)
{
    for (const ControlLink& link : links) {
        const QString owner = link.control->objectName();
        QObject* target = client_->findChild<QObject*>(link.target, Qt::FindDirectChildrenOnly);
        if (!target) {
            DesignError(owner + ": \"" + link.property + "\" names no control \"" + link.target + "\"");
        }
        const QMetaObject* meta = link.control->metaObject();
        const QMetaProperty property = meta->property(meta->indexOfProperty(link.property.toLatin1().constData()));
        if (!property.isWritable() || !property.write(link.control, QVariant::fromValue(target))) {
            DesignError(owner + ": \"" + link.property + "\" cannot hold " + link.target + " (" +
                        target->metaObject()->className() + ")");
        }
    }
}

void TForm::BindMember(const QString& name, QObject* control)
{
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index < 0) {
        DesignError(QString::fromLatin1(meta->className()) + " has no member \"" + name + "\"");
    }
    const QMetaProperty member = meta->property(index);
    if (!member.write(this, QVariant::fromValue(control)) || member.read(this).value<QObject*>() != control) {
        DesignError(QString::fromLatin1(meta->className()) + "::" + name + " cannot hold a " +
                    control->metaObject()->className());
    }
}

void TForm::BindEvent(QObject* control, const QString& event, const QString& handlerName)
{
    const QMetaObject* meta = control->metaObject();
    const QByteArray signature = QMetaObject::normalizedSignature((event + "(QObject*)").toLatin1().constData());
    const int signalIndex = meta->indexOfSignal(signature.constData());
    if (signalIndex < 0) {
        DesignError(control->objectName() + " (" + meta->className() + ") has no event \"" + event + "\"");
    }
    const QMetaMethod handler = FindHandler(handlerName);
    auto* binding = new EventBinding([this, handler](QObject* sender) { CallHandler(handler, sender); }, control);
    const QMetaMethod dispatch =
        binding->metaObject()->method(binding->metaObject()->indexOfSlot("Dispatch(QObject*)"));
    if (!connect(control, meta->method(signalIndex), binding, dispatch)) {
        DesignError(control->objectName() + ": event \"" + event + "\" cannot be connected");
    }
}

QMetaMethod TForm::FindHandler(const QString& handlerName) const
{
    const QByteArray signature = QMetaObject::normalizedSignature((handlerName + "(QObject*)").toLatin1().constData());
    const int index = metaObject()->indexOfMethod(signature.constData());
    if (index < 0) {
        DesignError(QString::fromLatin1(metaObject()->className()) + " has no handler " +
                    QString::fromLatin1(signature));
    }
    return metaObject()->method(index);
}

void TForm::RunCreationHandler()
{
    if (creationHandler_.isValid()) {
        CallHandler(creationHandler_, this);
    }
}

void TForm::CallHandler(const QMetaMethod& handler, QObject* sender)
{
    // Input is swallowed meanwhile, but an assistive tool presses a button without any event.
    if (longWork_ != nullptr) {
        return;
    }
    ++handlerDepth_;
    try {
        if (!handler.invoke(this, Qt::DirectConnection, Q_ARG(QObject*, sender))) {
            throw std::logic_error("The handler " + handler.methodSignature().toStdString() + " could not be called");
        }
    } catch (const EAbort&) { // NOLINT(bugprone-empty-catch): stopped by the user, nothing to show
    } catch (const std::exception& error) {
        ReportException(error);
    } catch (...) {
        ReportException(std::runtime_error("Unknown exception"));
    }
    // Controls that refused input during the handler's long work take it again only now, once its
    // result or its error box has been seen.
    if (--handlerDepth_ == 0) {
        AcceptInput();
    }
}

void TForm::RefuseInput()
{
    if (!client_->isEnabled()) {
        return;
    }
    focusBeforeWork_ = QApplication::focusWidget();
    if (!focusBeforeWork_ || focusBeforeWork_->window() != this) {
        focusBeforeWork_ = client_->focusWidget();
    }
    // Disabled controls take no mouse, key or assistive press, and a button pressed but not yet
    // released stays up: its release, when it comes, clicks nothing.
    for (QAbstractButton* button : client_->findChildren<QAbstractButton*>()) {
        button->setDown(false);
    }
    client_->setEnabled(false);
}

void TForm::AcceptInput()
{
    if (client_->isEnabled()) {
        return;
    }
    client_->setEnabled(true);
    // Disabling took the focus from the control that had it.
    if (focusBeforeWork_) {
        focusBeforeWork_->setFocus(Qt::OtherFocusReason);
    }
    focusBeforeWork_.clear();
}

void TForm::ReportException(const std::exception& error)
{
    if (owner_) {
        owner_->ShowException(error);
    } else {
        ShowErrorBox(ProgramTitle(QCoreApplication::applicationFilePath(), QLocale::system()),
                     ErrorBoxText(error.what()));
    }
}

QWidget* TForm::ClientArea() const
{
    return client_;
}

QScrollArea* TForm::ScrollArea() const
{
    return scrollArea_;
}

const FormScale& TForm::Scale() const
{
    return scale_;
}

QSize TForm::DesignedOuterSize() const
{
    return designedOuterSize_;
}

QSize TForm::OuterSize() const
{
    return scale_.Apply(designedOuterSize_);
}

bool TForm::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        FitOuterSizeToFrame();
        break;
    default:
        break;
    }
    return handled;
}

void TForm::FitOuterSizeToFrame()
{
    // The designed size includes the frame, which the platform reports only once the window is
    // managed; until then (and for good where there is no frame) the client takes the whole size.
    if (outerSizeFitted_ || !isVisible() || !windowHandle() || designedOuterSize_.isEmpty()) {
        return;
    }
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) {
        return;
    }
    outerSizeFitted_ = true;
    resize(PlaceOnScreen(frame).client);
}

WindowPlacement TForm::PlaceOnScreen(const QMargins& frame) const
{
    const QScreen* screen = this->screen();
    return PlaceWindow(QRect(designedPlace_, OuterSize()), frame, screen ? screen->availableGeometry() : QRect());
}

void TForm::RunOffThread(const std::function<void(TLongWork&)>& work)
{
    if (longWork_ != nullptr) {
        throw std::logic_error("Long work is already running on this form");
    }
    // Everything that can fail to set up comes before the thread: a thread still running when
    // an exception leaves here would end the program.
    TLongWork state;
    QEventLoop loop;
    const TStopSignals stopSignals;
    connect(&stopSignals, &TStopSignals::Received, this, &TForm::StopWorkAndClose);
    TProgressWindow progress(this, state);
    std::exception_ptr failure;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        try {
            work(state);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    longWork_ = &state;
    progress_ = &progress;
    closeAfterWork_ = false;
    RefuseInput();
    qApp->installEventFilter(this);
    // Only the work's end leaves the loop: a close waits for it, however long its last write
    // takes, as the work itself removes what it half made once it sees the stop.
    loop.exec();
    if (!finished) {
        // The application is ending (its loop was told to quit): the work stops and cleans up
        // rather than holding the window's thread in the join below.
        state.RequestStop();
    }
    qApp->removeEventFilter(this);
    worker.join();
    longWork_ = nullptr;
    progress_ = nullptr;
    // Work run by a handler: the guard gives input back once the handler is over.
    if (handlerDepth_ == 0) {
        AcceptInput();
    }
    if (closeAfterWork_) {
        close();
        throw EAbort();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void TForm::RaiseAbort()
{
    throw EAbort();
}

void TForm::StopWorkAndClose()
{
    if (longWork_ == nullptr) {
        close();
        return;
    }
    if (closeAfterWork_) {
        return;
    }
    closeAfterWork_ = true;
    longWork_->RequestStop();
    // The user sees the window go at once; the program ends once the work has cleaned up.
    progress_->Hide();
    hide();
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (longWork_ != nullptr && IsInput(event) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (longWork_ != nullptr) {
        event->ignore();
        StopWorkAndClose();
        return;
    }
    QWidget::closeEvent(event);
    if (event->isAccepted() && owner_) {
        owner_->FormClosed(this);
    }
}
