#include "frontend/viewer/caret_moves.h"

#include <algorithm>

#include "frontend/viewer/shown_line.h"
#include "frontend/viewer/text_words.h"

namespace {

// Up and down keep to the cell the caret stood in, so that they go straight
// down the screen across tabs and wide characters.
TextPosition vertical(const TextDocument& doc, TextPosition caret, int64_t lines, int64_t goal_cell)
{
    const int64_t line = std::clamp<int64_t>(caret.line + lines, 0, doc.line_count - 1);
    return {line, column_at(shown_line(doc, line), double(goal_cell))};
}

int64_t cell_of(const TextDocument& doc, TextPosition caret)
{
    return cell_at(shown_line(doc, caret.line), caret.column);
}

// Left and right, by a character or by a word. The line's break is a stop
// of its own, as in Notepad: Ctrl+Right in a line's last word goes to the
// line's end, and from there to the next line's start (before any blanks it
// begins with); Ctrl+Left at a line's start goes to the previous line's end.
TextPosition sideways(const TextDocument& doc, TextPosition caret, CaretMove move)
{
    const QString& text = shown_line(doc, caret.line).text;
    const int64_t column = std::min<int64_t>(caret.column, text.size());
    const bool forward = move == CaretMove::right || move == CaretMove::word_right;
    if (forward && column < text.size())
        return {caret.line, move == CaretMove::right ? next_step(text, column) : next_word_start(text, column)};
    if (!forward && column > 0)
        return {caret.line, move == CaretMove::left ? previous_step(text, column) : previous_word_start(text, column)};
    if (forward)
        return caret.line + 1 < doc.line_count ? TextPosition{caret.line + 1, 0} : TextPosition{caret.line, column};
    return caret.line > 0 ? TextPosition{caret.line - 1, shown_line(doc, caret.line - 1).text.size()} : TextPosition{0, 0};
}

TextPosition to_an_end(const TextDocument& doc, TextPosition caret, CaretMove move)
{
    const int64_t last = doc.line_count - 1;
    switch (move) {
    case CaretMove::line_start:
        return {caret.line, 0};
    case CaretMove::line_end:
        return {caret.line, shown_line(doc, caret.line).text.size()};
    case CaretMove::file_start:
        return {0, 0};
    default:
        return {last, shown_line(doc, last).text.size()};
    }
}

}  // namespace

TextPosition moved_caret(const TextDocument& doc, TextPosition caret, CaretMove move, int64_t page_lines,
                         int64_t& goal_cell)
{
    if (goal_cell < 0)
        goal_cell = cell_of(doc, caret);
    switch (move) {
    case CaretMove::up:
        return vertical(doc, caret, -1, goal_cell);
    case CaretMove::down:
        return vertical(doc, caret, 1, goal_cell);
    case CaretMove::page_up:
        return vertical(doc, caret, -page_lines, goal_cell);
    case CaretMove::page_down:
        return vertical(doc, caret, page_lines, goal_cell);
    case CaretMove::left:
    case CaretMove::right:
    case CaretMove::word_left:
    case CaretMove::word_right:
        caret = sideways(doc, caret, move);
        break;
    default:
        caret = to_an_end(doc, caret, move);
        break;
    }
    goal_cell = cell_of(doc, caret);
    return caret;
}
