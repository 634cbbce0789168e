#include "KeyboardSearch.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <utility>

KeyboardSearch::KeyboardSearch(FindCell find, NamesOneCell namesOneCell)
    : find_(std::move(find))
    , namesOneCell_(std::move(namesOneCell))
{}

bool KeyboardSearch::Searches(const QKeyEvent& event)
{
    const QString text = event.text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }) &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

std::optional<QPoint> KeyboardSearch::Type(const QString& text, QPoint current)
{
    // A pause longer than the interval starts a new text.
    if (!sinceTyped_.isValid() || sinceTyped_.hasExpired(QApplication::keyboardInputInterval())) {
        typed_.clear();
        origin_ = current;
    }
    sinceTyped_.start();
    typed_ += text;
    if (const auto found = find_(typed_, current)) {
        return found;
    }
    if (namesOneCell_(typed_)) {
        // Its first keys may have found other cells on the way; what it names as a whole is none.
        return origin_ != current ? std::optional(origin_) : std::nullopt;
    }
    if (typed_.size() > 1 && typed_.count(typed_.front()) == typed_.size()) {
        // The same key again: the next cell that begins with it, after the current one.
        return find_(typed_.left(1), current + QPoint(1, 0));
    }
    return std::nullopt;
}
