#include "frontend/viewer/text_view.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>

#include "frontend/viewer/view_accessible.h"
#include "frontend/viewer/view_clipboard.h"

namespace {

// Room between the viewport's edges and the text.
constexpr int margin = 4;
constexpr int caret_width = 1;

// Every character the report uses takes the same width, so its columns line
// up. Some fixed fonts do not call themselves fixed-pitch (wide symbols), so
// the widths themselves decide.
bool columns_line_up(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char(' '));
    for (QChar c : QStringLiteral("iW0.-E"))
        if (metrics.horizontalAdvance(c) != width)
            return false;
    return true;
}

int clamped_int(int64_t n)
{
    return int(std::clamp<int64_t>(n, 0, INT_MAX));
}

// A control character would take no cell or a tab's width: one blank each.
QString drawable(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return text;
}

struct KeyMove {
    int key;
    CaretMove move, with_ctrl;
};

constexpr KeyMove key_moves[] = {
    {Qt::Key_Left, CaretMove::left, CaretMove::left},
    {Qt::Key_Right, CaretMove::right, CaretMove::right},
    {Qt::Key_Up, CaretMove::up, CaretMove::up},
    {Qt::Key_Down, CaretMove::down, CaretMove::down},
    {Qt::Key_PageUp, CaretMove::page_up, CaretMove::page_up},
    {Qt::Key_PageDown, CaretMove::page_down, CaretMove::page_down},
    {Qt::Key_Home, CaretMove::line_start, CaretMove::file_start},
    {Qt::Key_End, CaretMove::line_end, CaretMove::file_end},
};

}  // namespace

QFont viewer_font()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (columns_line_up(font))
        return font;
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

TextView::TextView(std::shared_ptr<const TextDocument> doc, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(std::move(doc))
{
    install_view_accessibility();
    setFont(viewer_font());
    const QFontMetricsF metrics(font());
    advance_ = metrics.horizontalAdvance(QLatin1Char('0'));
    line_height_ = int(std::ceil(metrics.lineSpacing()));
    ascent_ = int(std::ceil(metrics.ascent()));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    update_scroll_bars();
}

QString TextView::selected_text() const
{
    return range_text(*doc_, selection_start(), selection_end());
}

void TextView::set_caret(TextPosition position, bool keep_anchor)
{
    goal_column_ = -1;
    place_caret(position, keep_anchor);
}

void TextView::place_caret(TextPosition position, bool keep_anchor)
{
    const bool had_selection = caret_ != anchor_;
    caret_ = position;
    if (!keep_anchor)
        anchor_ = position;
    show_position(caret_);
    viewport()->update();
    notify_caret_moved(*this, had_selection || caret_ != anchor_);
    if (selection_changed && (had_selection || caret_ != anchor_))
        selection_changed();
}

void TextView::select(TextPosition from, TextPosition to)
{
    anchor_ = from;
    caret_ = to;
    goal_column_ = -1;
    show_position(from);
    show_position(to);
    viewport()->update();
    notify_caret_moved(*this, true);
    if (selection_changed)
        selection_changed();
}

void TextView::select_all()
{
    const int64_t last = doc_->line_count - 1;
    anchor_ = {0, 0};
    caret_ = {last, line_length(*doc_, last)};
    viewport()->update();
    notify_caret_moved(*this, true);
    if (selection_changed)
        selection_changed();
}

void TextView::copy() const
{
    if (caret_ != anchor_)
        copy_to_clipboard(doc_, selection_start(), selection_end());
}

int64_t TextView::first_line() const
{
    return verticalScrollBar()->value();
}

int64_t TextView::page_lines() const
{
    return std::max(1, (viewport()->height() - 2 * margin) / line_height_);
}

QSize TextView::text_size() const
{
    const int64_t width = 2 * margin + int64_t(std::ceil(qreal(doc_->longest_line) * advance_)) + caret_width;
    const int64_t height = 2 * margin + doc_->line_count * line_height_;
    return QSize(clamped_int(width), clamped_int(height));
}

QRect TextView::cell_rect(TextPosition position) const
{
    const qreal x = margin + qreal(position.column - horizontalScrollBar()->value()) * advance_;
    const int64_t y = margin + (position.line - first_line()) * line_height_;
    return QRect(int(std::floor(x)), int(std::clamp<int64_t>(y, INT_MIN / 2, INT_MAX / 2)),
                 int(std::ceil(advance_)), line_height_);
}

QRect TextView::caret_rect() const
{
    QRect cell = cell_rect(caret_);
    cell.setWidth(caret_width);
    return cell;
}

TextPosition TextView::position_at(QPoint point) const
{
    const int64_t row = (point.y() - margin) >= 0 ? (point.y() - margin) / line_height_ : -1;
    const int64_t line = std::clamp<int64_t>(first_line() + row, 0, doc_->line_count - 1);
    const qreal cell = qreal(point.x() - margin) / advance_;
    const int64_t column = horizontalScrollBar()->value() + int64_t(std::llround(std::max<qreal>(cell, 0)));
    return {line, std::min(column, line_length(*doc_, line))};
}

void TextView::update_scroll_bars()
{
    const int64_t lines = page_lines();
    verticalScrollBar()->setRange(0, clamped_int(doc_->line_count - lines));
    verticalScrollBar()->setPageStep(clamped_int(lines));
    const qreal over = qreal(text_size().width() - viewport()->width());
    horizontalScrollBar()->setRange(0, over > 0 ? clamped_int(int64_t(std::ceil(over / advance_))) : 0);
    horizontalScrollBar()->setPageStep(std::max(1, int(qreal(viewport()->width() - 2 * margin) / advance_)));
}

void TextView::show_position(TextPosition position)
{
    QScrollBar* v = verticalScrollBar();
    const int64_t lines = page_lines();
    if (position.line < v->value())
        v->setValue(clamped_int(position.line));
    else if (position.line >= v->value() + lines)
        v->setValue(clamped_int(position.line - lines + 1));
    QScrollBar* h = horizontalScrollBar();
    const int64_t columns = std::max<int64_t>(1, int64_t(qreal(viewport()->width() - 2 * margin - caret_width) / advance_));
    if (position.column < h->value())
        h->setValue(clamped_int(position.column));
    else if (position.column > h->value() + columns)
        h->setValue(clamped_int(position.column - columns));
}

void TextView::paint_line(QPainter& painter, int64_t line, qreal y, int64_t first_column, int64_t columns)
{
    const QString text = drawable(line_slice(*doc_, line, first_column, columns));
    const qreal baseline = y + ascent_;
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QPointF(margin, baseline), text);
    const TextPosition s = selection_start(), e = selection_end();
    if (s == e || line < s.line || line > e.line)
        return;
    // The selected columns, with one cell for a selected line break.
    const int64_t from = line == s.line ? s.column : 0;
    const int64_t to = line == e.line ? e.column : line_length(*doc_, line) + 1;
    const qreal x0 = margin + qreal(std::max(from - first_column, int64_t(-1))) * advance_;
    const qreal x1 = margin + qreal(std::min(to - first_column, columns + 1)) * advance_;
    if (x1 <= x0)
        return;
    const QRectF band(x0, y, x1 - x0, line_height_);
    painter.fillRect(band, palette().color(QPalette::Highlight));
    painter.save();
    painter.setClipRect(band);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(QPointF(margin, baseline), text);
    painter.restore();
}

void TextView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    painter.setFont(font());
    const int64_t first_column = horizontalScrollBar()->value();
    const int64_t columns = int64_t(qreal(viewport()->width()) / advance_) + 2;
    const int64_t first = first_line();
    const int64_t rows = viewport()->height() / line_height_ + 1;
    for (int64_t k = 0; k < rows && first + k < doc_->line_count; ++k)
        paint_line(painter, first + k, margin + qreal(k * line_height_), first_column, columns);
    if (hasFocus())
        painter.fillRect(caret_rect(), palette().color(QPalette::Text));
}

bool TextView::move_key(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods & ~(Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    for (const KeyMove& k : key_moves)
        if (k.key == event->key()) {
            const CaretMove move = (mods & Qt::ControlModifier) ? k.with_ctrl : k.move;
            const int64_t page = page_lines();
            const TextPosition to = moved_caret(*doc_, caret_, move, page, goal_column_);
            // A page key scrolls the view by the page as well.
            QScrollBar* v = verticalScrollBar();
            if (move == CaretMove::page_down)
                v->setValue(clamped_int(v->value() + page));
            else if (move == CaretMove::page_up)
                v->setValue(clamped_int(v->value() - page));
            place_caret(to, (mods & Qt::ShiftModifier) != 0);
            return true;
        }
    return false;
}

void TextView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::SelectAll)
        select_all();
    else if (event == QKeySequence::Copy)
        copy();
    else if (!move_key(event)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    set_caret(position_at(event->position().toPoint()), (event->modifiers() & Qt::ShiftModifier) != 0);
}

void TextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    set_caret(position_at(event->position().toPoint()), true);
}

void TextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    update_scroll_bars();
}

void TextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
