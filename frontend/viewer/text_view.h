// The viewer's view: a read-only text over a document's bytes. It draws only
// the lines on screen, in a fixed-pitch font on a grid of cells (a tab to
// the next stop of eight, a wide character two cells), so that a file of
// any size shows at once. A caret the usual keys move (Ctrl by words), a
// selection by Shift or the mouse (a double-click takes a word, a drag held
// outside the text scrolls on); Select All and Copy for the window's menus.
#pragma once

#include <QAbstractScrollArea>

#include <cstdint>
#include <functional>
#include <memory>

#include "frontend/viewer/caret_moves.h"
#include "frontend/viewer/document_text.h"

class QTimer;

class TextView : public QAbstractScrollArea {
public:
    explicit TextView(std::shared_ptr<const TextDocument> doc, QWidget* parent = nullptr);

    const TextDocument& document() const { return *doc_; }
    TextPosition caret() const { return caret_; }
    TextPosition anchor() const { return anchor_; }
    // The selection's two ends in order; equal when nothing is selected.
    TextPosition selection_start() const { return std::min(caret_, anchor_); }
    TextPosition selection_end() const { return std::max(caret_, anchor_); }
    QString selected_text() const;

    // Moves the caret and scrolls it into view; keep_anchor stretches the
    // selection, else it goes.
    void set_caret(TextPosition position, bool keep_anchor);
    // Selects from one position to another, the caret at `to`.
    void select(TextPosition from, TextPosition to);
    void select_all();
    // The selection to the clipboard, its text made only when asked for.
    void copy() const;
    // The selection, when there is one, as the desktop's primary selection,
    // made the same way.
    void set_primary_selection() const;

    // Called after the selection changed (made, moved or dropped), so that
    // what depends on there being one, such as Copy, can follow.
    std::function<void()> selection_changed;

    // Scrolls as little as needed to show a position.
    void show_position(TextPosition position);

    // The caret in viewport pixels; the first line drawn and the first
    // cell of each line.
    QRect caret_rect() const;
    int64_t first_line() const;
    int64_t first_cell() const;
    // Lines that show whole in the viewport.
    int64_t page_lines() const;
    // Pixels the whole text takes with the caret at the longest line's end.
    QSize text_size() const;
    // The position under a viewport point.
    TextPosition position_at(QPoint point) const;
    // The viewport rectangle of a position's cell.
    QRect cell_rect(TextPosition position) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Moves the caret keeping the column that up and down keep to.
    void place_caret(TextPosition position, bool keep_anchor);
    void update_scroll_bars();
    // Scrolls to a first line and cell, clamped to the ranges, the bars following.
    void scroll_to(int64_t line, int64_t cell);
    // Whole cells that show in the viewport with the caret after them.
    int64_t page_columns() const;
    void paint_line(QPainter& painter, int64_t line, qreal y, int64_t first_cell, int64_t cells);
    // A line the memory left cannot show: the user is told once, after the
    // paint, until a paint succeeds again.
    void tell_not_enough_memory(int64_t line);
    // The cell at which a position's column starts in its line.
    int64_t cell_of(TextPosition position) const;
    bool move_key(QKeyEvent* event);
    // Where the mouse puts the caret: the caret step boundary at a point.
    TextPosition pointed_position(QPoint point) const;
    // The character under a point: the last of its line past the line's end.
    TextPosition pointed_character(QPoint point) const;
    // Stretches the selection to a point, by words after a double-click.
    void drag_to(QPoint point);
    // One tick of a drag held outside the viewport: scrolls towards the
    // pointer, the farther out the more, and drags to its clamped place.
    void drag_scroll_tick();
    void stop_drag();

    std::shared_ptr<const TextDocument> doc_;
    TextPosition caret_, anchor_;
    int64_t goal_cell_ = -1;
    // The word a double-click took; the drag that follows goes by words.
    bool by_words_ = false;
    TextPosition word_from_, word_to_;
    // While a drag is held outside the viewport: the pointer, and the tick.
    QPoint drag_point_;
    QTimer* drag_timer_;
    // Where the view stands, in lines and cells, and how far it goes: the
    // bars stand for these, spread when they exceed an int.
    int64_t first_line_ = 0, first_cell_ = 0;
    int64_t line_range_ = 0, cell_range_ = 0;
    bool syncing_bars_ = false;
    bool memory_told_ = false;
    qreal advance_ = 8;
    int line_height_ = 16;
    int ascent_ = 12;
};

// A count for Qt's int-sized scroll ranges and offsets: 0 to INT_MAX.
int clamped_int(int64_t n);

// The fixed-pitch font the view draws in.
QFont viewer_font();
