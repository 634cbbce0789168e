#include "TEdit.h"

#include "ScaledPixels.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace {
// Border and inner margin above and below the text at 96 dpi.
constexpr int kVerticalFrame = 8;

// The full name of the one local file (not a folder) that a drag carries, if that is what it carries.
std::optional<QString> DroppedFileName(const QMimeData* data)
{
    if (!data || !data->hasUrls()) {
        return std::nullopt;
    }
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) {
        return std::nullopt;
    }
    const QString name = urls.first().toLocalFile();
    if (name.isEmpty() || QFileInfo(name).isDir()) {
        return std::nullopt;
    }
    // The URL carries the name's bytes; one that is no text in the host's encoding (%FF under
    // UTF-8) would come back from the text as the bytes of another name.
    const QByteArray bytes = QByteArray::fromPercentEncoding(urls.first().path(QUrl::FullyEncoded).toLatin1());
    if (QFile::encodeName(name) != bytes) {
        return std::nullopt;
    }
    return name;
}

// The edit only takes the file's name: the file manager must not move the file away, so a drag
// that offers neither a copy nor a link is refused.
bool TakeFileName(QDropEvent* event)
{
    const Qt::DropActions offered = event->possibleActions();
    const Qt::DropAction action = offered.testFlag(Qt::CopyAction)   ? Qt::CopyAction
                                  : offered.testFlag(Qt::LinkAction) ? Qt::LinkAction
                                                                     : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction || !DroppedFileName(event->mimeData())) {
        event->ignore();
        return false;
    }
    event->setDropAction(action);
    event->accept();
    return true;
}
} // namespace

TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent)
    , verticalFrame_(kVerticalFrame)
{
    FitHeightToFont();
}

void TEdit::ChangeScale(int numerator, int denominator)
{
    if (numerator <= 0 || denominator <= 0) {
        throw std::invalid_argument("TEdit: a scale must be a positive fraction");
    }
    verticalFrame_ = ScaledPixels(verticalFrame_, numerator, denominator);
    FitHeightToFont();
}

void TEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitHeightToFont();
    }
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A click places the cursor; a returning popup (context menu) is not an entry.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason) {
        selectAll();
    }
}

void TEdit::dragEnterEvent(QDragEnterEvent* event)
{
    TakeFileName(event);
}

void TEdit::dragMoveEvent(QDragMoveEvent* event)
{
    TakeFileName(event);
}

void TEdit::dropEvent(QDropEvent* event)
{
    if (TakeFileName(event)) {
        selectAll();
        insert(*DroppedFileName(event->mimeData()));
    }
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        PasteFirstLine(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the X selection, where the platform has one.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly() &&
        rect().contains(event->position().toPoint())) {
        deselect();
        PasteFirstLine(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        // Qt's Paste entry is the one whose trigger calls QLineEdit::paste (connected by name in
        // Qt 6.4, by member pointer in later versions).
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
            disconnect(action, &QAction::triggered, this, &QLineEdit::paste)) {
            connect(action, &QAction::triggered, this, [this] { PasteFirstLine(QClipboard::Clipboard); });
        }
    }
    menu->popup(event->globalPos());
}

void TEdit::PasteFirstLine(QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    const qsizetype lineBreak = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    const QString firstLine = text.left(lineBreak);
    if (!firstLine.isEmpty() || hasSelectedText()) {
        insert(firstLine);
    }
}

void TEdit::FitHeightToFont()
{
    setFixedHeight(fontMetrics().height() + verticalFrame_);
}
