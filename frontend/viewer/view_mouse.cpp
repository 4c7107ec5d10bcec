// The view's mouse: a click places the caret, Shift+click and a drag
// select, a double-click takes a word (and a drag after it goes by words),
// and a drag held outside the text scrolls on a timer, the faster the
// farther out the pointer is.
#include "frontend/viewer/text_view.h"

#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

#include "frontend/viewer/shown_line.h"
#include "frontend/viewer/text_words.h"

namespace {

// Scroll steps for a pointer `distance` pixels outside: one, and one more
// for each whole unit (a line's height, a column's width) farther out.
int drag_steps(int distance, qreal unit)
{
    return 1 + int(qreal(distance) / std::max<qreal>(unit, 1));
}

}  // namespace

TextPosition TextView::pointed_position(QPoint point) const
{
    const TextPosition at = position_at(point);
    return {at.line, step_boundary(shown_line(*doc_, at.line).text, at.column)};
}

TextPosition TextView::pointed_character(QPoint point) const
{
    TextPosition at = pointed_position(point);
    const QString& text = shown_line(*doc_, at.line).text;
    // position_at gives the nearest boundary; left of its cell, the pointer
    // is on the character before it.
    if (at.column > 0 && (at.column >= text.size() || point.x() < cell_rect(at).left()))
        at.column = previous_step(text, at.column);
    return at;
}

void TextView::drag_to(QPoint point)
{
    if (!by_words_)
        return set_caret(pointed_position(point), true);
    const TextPosition at = pointed_character(point);
    const ColumnRun word = word_at(shown_line(*doc_, at.line).text, at.column);
    const TextPosition from{at.line, word.begin}, to{at.line, word.end};
    // The double-clicked word stays selected whole, whichever way the drag goes.
    goal_cell_ = -1;
    if (from < word_from_) {
        anchor_ = word_to_;
        place_caret(from, true);
    } else {
        anchor_ = word_from_;
        place_caret(std::max(to, word_to_), true);
    }
}

void TextView::drag_scroll_tick()
{
    const QRect port = viewport()->rect();
    const QPoint p = drag_point_;
    int64_t line = first_line_, cell = first_cell_;
    if (p.y() < port.top())
        line -= drag_steps(port.top() - p.y(), line_height_);
    else if (p.y() > port.bottom())
        line += drag_steps(p.y() - port.bottom(), line_height_);
    if (p.x() < port.left())
        cell -= drag_steps(port.left() - p.x(), advance_);
    else if (p.x() > port.right())
        cell += drag_steps(p.x() - port.right(), advance_);
    scroll_to(line, cell);
    // The pointer's place brought inside, onto a line that shows whole, so
    // that the caret needs no scrolling of its own.
    const int top = cell_rect({first_line(), 0}).top();
    const int bottom = cell_rect({first_line() + page_lines() - 1, 0}).bottom();
    drag_to(QPoint(std::clamp(p.x(), port.left(), port.right()), std::clamp(p.y(), top, std::max(top, bottom))));
}

void TextView::stop_drag()
{
    drag_timer_->stop();
    by_words_ = false;
}

void TextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    stop_drag();
    set_caret(pointed_position(event->position().toPoint()), (event->modifiers() & Qt::ShiftModifier) != 0);
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    stop_drag();
    const TextPosition at = pointed_character(event->position().toPoint());
    const ColumnRun word = word_at(shown_line(*doc_, at.line).text, at.column);
    word_from_ = {at.line, word.begin};
    word_to_ = {at.line, word.end};
    by_words_ = true;
    select(word_from_, word_to_);
}

void TextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        stop_drag();  // a release that went elsewhere
        return QAbstractScrollArea::mouseMoveEvent(event);
    }
    const QPoint point = event->position().toPoint();
    if (viewport()->rect().contains(point)) {
        drag_timer_->stop();
        return drag_to(point);
    }
    // Outside, the timer scrolls; the move only tells it where the pointer is.
    drag_point_ = point;
    if (!drag_timer_->isActive()) {
        drag_timer_->start();
        drag_scroll_tick();
    }
}

void TextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    stop_drag();
}
