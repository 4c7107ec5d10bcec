#include "frontend/viewer/text_view.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <string>

#include "frontend/viewer/line_drawing.h"
#include "frontend/viewer/shown_line.h"
#include "frontend/viewer/view_accessible.h"
#include "frontend/viewer/view_clipboard.h"
#include "frontend/viewer/viewer_window.h"
#include "platform/gui/platform_calls.h"

namespace {

// Room between the viewport's edges and the text.
constexpr int margin = 4;
constexpr int caret_width = 1;
// A drag held outside the text scrolls on at this pace.
constexpr int drag_tick_ms = 50;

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

struct KeyMove {
    int key;
    CaretMove move, with_ctrl;
};

constexpr KeyMove key_moves[] = {
    {Qt::Key_Left, CaretMove::left, CaretMove::word_left},
    {Qt::Key_Right, CaretMove::right, CaretMove::word_right},
    {Qt::Key_Up, CaretMove::up, CaretMove::up},
    {Qt::Key_Down, CaretMove::down, CaretMove::down},
    {Qt::Key_PageUp, CaretMove::page_up, CaretMove::page_up},
    {Qt::Key_PageDown, CaretMove::page_down, CaretMove::page_down},
    {Qt::Key_Home, CaretMove::line_start, CaretMove::file_start},
    {Qt::Key_End, CaretMove::line_end, CaretMove::file_end},
};

}  // namespace

int clamped_int(int64_t n)
{
    return int(std::clamp<int64_t>(n, 0, INT_MAX));
}

// A scroll bar stands for the view's first line or cell; past INT_MAX of
// them its positions are spread over the whole range.
int scroll_bar_value(int64_t first, int64_t range)
{
    if (range <= INT_MAX)
        return clamped_int(first);
    return int(__int128(std::clamp<int64_t>(first, 0, range)) * INT_MAX / range);
}

int64_t scroll_bar_first(int value, int64_t range)
{
    if (range <= INT_MAX)
        return value;
    return int64_t(__int128(std::max(value, 0)) * range / INT_MAX);
}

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
    : QAbstractScrollArea(parent), doc_(std::move(doc)), drag_timer_(new QTimer(this))
{
    drag_timer_->setObjectName(QStringLiteral("drag_scroll"));
    drag_timer_->setInterval(drag_tick_ms);
    connect(drag_timer_, &QTimer::timeout, this, [this] { drag_scroll_tick(); });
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
    // The bars, moved by the user, the wheel or a test, move the view.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!syncing_bars_)
            first_line_ = scroll_bar_first(value, line_range_);
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!syncing_bars_)
            first_cell_ = scroll_bar_first(value, cell_range_);
    });
    update_scroll_bars();
}

QString TextView::selected_text() const
{
    return range_text(*doc_, selection_start(), selection_end());
}

void TextView::set_caret(TextPosition position, bool keep_anchor)
{
    goal_cell_ = -1;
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
    goal_cell_ = -1;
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
    goal_cell_ = -1;  // Up and Down go from where the caret now is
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

void TextView::set_primary_selection() const
{
    if (caret_ != anchor_)
        ::set_primary_selection(doc_, selection_start(), selection_end());
}

int64_t TextView::first_line() const
{
    return first_line_;
}

int64_t TextView::first_cell() const
{
    return first_cell_;
}

void TextView::scroll_to(int64_t line, int64_t cell)
{
    first_line_ = std::clamp<int64_t>(line, 0, line_range_);
    first_cell_ = std::clamp<int64_t>(cell, 0, cell_range_);
    syncing_bars_ = true;
    verticalScrollBar()->setValue(scroll_bar_value(first_line_, line_range_));
    horizontalScrollBar()->setValue(scroll_bar_value(first_cell_, cell_range_));
    syncing_bars_ = false;
    viewport()->update();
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

int64_t TextView::cell_of(TextPosition position) const
{
    return cell_at(shown_line(*doc_, position.line), position.column);
}

QRect TextView::cell_rect(TextPosition position) const
{
    const ShownLine& shown = shown_line(*doc_, position.line);
    const int64_t column = step_boundary(shown.text, position.column);
    const int64_t cell = cell_at(shown, column);
    const int64_t cells = std::max<int64_t>(step_at(shown.text, column, cell).cells, 1);
    // Far off screen a rectangle is only far: its place is kept within a
    // range that no sum of Qt's ints overflows.
    constexpr qreal far = INT_MAX / 4;
    const qreal x = std::clamp<qreal>(margin + qreal(cell - first_cell_) * advance_, -far, far);
    const qreal y = std::clamp<qreal>(margin + qreal(position.line - first_line_) * line_height_, -far, far);
    return QRect(int(std::floor(x)), int(y), int(std::ceil(qreal(cells) * advance_)), line_height_);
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
    const qreal cell = std::max<qreal>(qreal(point.x() - margin) / advance_, 0);
    return {line, column_at(shown_line(*doc_, line), double(first_cell_) + cell)};
}

int64_t TextView::page_columns() const
{
    return std::max<int64_t>(1, int64_t(qreal(viewport()->width() - 2 * margin - caret_width) / advance_));
}

// The ranges are in lines and cells, from the index, so that the last line
// and the longest line's end can be reached whatever their pixels.
void TextView::update_scroll_bars()
{
    const int64_t lines = page_lines();
    line_range_ = std::max<int64_t>(0, doc_->line_count - lines);
    cell_range_ = std::max<int64_t>(0, doc_->longest_line - page_columns());
    syncing_bars_ = true;
    verticalScrollBar()->setRange(0, clamped_int(line_range_));
    verticalScrollBar()->setPageStep(std::max(1, scroll_bar_value(lines, line_range_)));
    horizontalScrollBar()->setRange(0, clamped_int(cell_range_));
    horizontalScrollBar()->setPageStep(
        std::max(1, scroll_bar_value(int64_t(qreal(viewport()->width() - 2 * margin) / advance_), cell_range_)));
    syncing_bars_ = false;
    scroll_to(first_line_, first_cell_);
}

void TextView::show_position(TextPosition position)
{
    int64_t line = first_line_, first = first_cell_;
    const int64_t lines = page_lines();
    if (position.line < line)
        line = position.line;
    else if (position.line >= line + lines)
        line = position.line - lines + 1;
    const int64_t columns = page_columns();
    const int64_t cell = cell_of(position);
    if (cell < first)
        first = cell;
    else if (cell > first + columns)
        first = cell - columns;
    if (line != first_line_ || first != first_cell_)
        scroll_to(line, first);
}

void TextView::paint_line(QPainter& painter, int64_t line, qreal y, int64_t first_cell, int64_t cells)
{
    const ShownLine& text = shown_line(*doc_, line);
    const qreal baseline = y + ascent_;
    const qreal x0 = margin - qreal(first_cell) * advance_;
    painter.setPen(palette().color(QPalette::Text));
    draw_line_glyphs(painter, text, x0, baseline, advance_, first_cell, cells);
    const TextPosition s = selection_start(), e = selection_end();
    if (s == e || line < s.line || line > e.line)
        return;
    // The selected cells, with one more for a selected line break.
    const int64_t from = line == s.line ? cell_at(text, s.column) : 0;
    const int64_t to = line == e.line ? cell_at(text, e.column) : cells_of(text) + 1;
    const qreal x_from = x0 + qreal(std::max(from, first_cell - 1)) * advance_;
    const qreal x_to = x0 + qreal(std::min(to, first_cell + cells + 1)) * advance_;
    if (x_to <= x_from)
        return;
    const QRectF band(x_from, y, x_to - x_from, line_height_);
    painter.fillRect(band, palette().color(QPalette::Highlight));
    painter.save();
    painter.setClipRect(band);
    painter.setPen(palette().color(QPalette::HighlightedText));
    draw_line_glyphs(painter, text, x0, baseline, advance_, first_cell, cells);
    painter.restore();
}

void TextView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    painter.setFont(font());
    const int64_t first_cell = first_cell_;
    const int64_t cells = int64_t(qreal(viewport()->width()) / advance_) + 2;
    const int64_t first = first_line_;
    const int64_t rows = viewport()->height() / line_height_ + 1;
    int64_t line = first;
    try {
        keep_on_screen(*doc_, first, rows);
        for (; line < first + rows && line < doc_->line_count; ++line)
            paint_line(painter, line, margin + qreal((line - first) * line_height_), first_cell, cells);
        screen_drawn();
        line = caret_.line;
        if (hasFocus())
            painter.fillRect(caret_rect(), palette().color(QPalette::Text));
        memory_told_ = false;
    } catch (const std::bad_alloc&) {
        tell_not_enough_memory(line);
    }
}

void TextView::tell_not_enough_memory(int64_t line)
{
    if (memory_told_)
        return;
    memory_told_ = true;
    // Not from within the paint: the box's own events would paint again.
    QTimer::singleShot(0, this, [this, line] {
        message_box(window(), "Not enough memory to show line " + std::to_string(line + 1) + ".", viewer_caption,
                    MessageBoxButtons::ok, MessageBoxIcon::error);
    });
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
            const TextPosition to = moved_caret(*doc_, caret_, move, page, goal_cell_);
            // A page key scrolls the view by the page as well.
            if (move == CaretMove::page_down)
                scroll_to(first_line_ + page, first_cell_);
            else if (move == CaretMove::page_up)
                scroll_to(first_line_ - page, first_cell_);
            place_caret(to, (mods & Qt::ShiftModifier) != 0);
            return true;
        }
    return false;
}

// Ctrl+A and Ctrl+C belong to the window's Edit menu, which takes them
// before the view sees them.
void TextView::keyPressEvent(QKeyEvent* event)
{
    if (move_key(event))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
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
    stop_drag();  // a menu or dialog took the mouse and will never send the release
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
