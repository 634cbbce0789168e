#include "TForm.h"

#include "DesignLoader.h"
#include "EAbort.h"
#include "ErrorBox.h"
#include "LongWorkRun.h"
#include "RefusedInput.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <stdexcept>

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

void TForm::CreateFromDesign(const QString& designPath)
{
    const QScreen* screen = this->screen();
    if (!screen) {
        throw std::runtime_error("No screen to show a form on");
    }
    ApplyDesign(DesignLoader::Read(designPath), screen->logicalDotsPerInchY());
    RunCreationHandler();
}

void TForm::ApplyDesign(const QJsonObject& design, double logicalDpi)
{
    DesignLoader loader(*this, *client_, design,
                        [this](const QMetaMethod& handler, QObject* sender) { CallHandler(handler, sender); });
    scale_ = loader.ApplyFont(logicalDpi);
    // The form keeps its designed place on the screen as far as it fits there; its size grows
    // with its controls.
    const QRect place = loader.Place();
    designedOuterSize_ = place.size();
    designedPlace_ = place.topLeft();
    const WindowPlacement placement = PlaceOnScreen(QMargins());
    move(placement.outer.topLeft());
    resize(placement.client);
    creationHandler_ = loader.Build();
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
    if (longWorkRun_ != nullptr) {
        return;
    }
    ++handlerDepth_;
    try {
        if (!handler.invoke(this, Qt::DirectConnection, Q_ARG(QObject*, sender))) {
            throw std::logic_error("The handler " + handler.methodSignature().toStdString() + " could not be called");
        }
    } catch (const EAbort&) { // NOLINT(bugprone-empty-catch): stopped by the user, nothing to show
    } catch (...) {
        ShowErrorBox(std::current_exception());
    }
    // Controls that refused input during the handler's long work take it again only now, once its
    // result or its error box has been seen.
    if (--handlerDepth_ == 0) {
        refusedInput_.reset();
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

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FitOuterSizeToFrame();
}

void TForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    FitOuterSizeToFrame();
}

void TForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitOuterSizeToFrame();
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

void TForm::RunOffThread(const std::function<void(TLongWork&)>& job)
{
    if (longWorkRun_ != nullptr) {
        throw std::logic_error("Long work is already running on this form");
    }
    LongWorkRun run(*this, scale_);
    if (!refusedInput_) {
        refusedInput_ = std::make_unique<RefusedInput>(*client_);
    }
    bool closeNow = false;
    {
        longWorkRun_ = &run;
        const auto over = qScopeGuard([this] {
            longWorkRun_ = nullptr;
            // Work run by a handler: the guard gives input back once the handler is over.
            if (handlerDepth_ == 0) {
                refusedInput_.reset();
            }
        });
        closeNow = run.Run(job);
    }
    if (closeNow) {
        close();
        throw EAbort();
    }
}

void TForm::RaiseAbort()
{
    throw EAbort();
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (longWorkRun_ != nullptr) {
        event->ignore();
        longWorkRun_->StopAndClose();
        return;
    }
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        emit Closed();
    }
}
