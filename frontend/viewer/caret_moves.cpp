#include "frontend/viewer/caret_moves.h"

#include <algorithm>

namespace {

TextPosition vertical(const TextDocument& doc, TextPosition caret, int64_t lines, int64_t goal_column)
{
    const int64_t line = std::clamp<int64_t>(caret.line + lines, 0, doc.line_count - 1);
    return {line, std::min(goal_column, line_length(doc, line))};
}

TextPosition horizontal(const TextDocument& doc, TextPosition caret, CaretMove move)
{
    const int64_t last = doc.line_count - 1;
    switch (move) {
    case CaretMove::left:
        if (caret.column > 0)
            return {caret.line, caret.column - 1};
        return caret.line > 0 ? TextPosition{caret.line - 1, line_length(doc, caret.line - 1)} : caret;
    case CaretMove::right:
        if (caret.column < line_length(doc, caret.line))
            return {caret.line, caret.column + 1};
        return caret.line < last ? TextPosition{caret.line + 1, 0} : caret;
    case CaretMove::line_start:
        return {caret.line, 0};
    case CaretMove::line_end:
        return {caret.line, line_length(doc, caret.line)};
    case CaretMove::file_start:
        return {0, 0};
    default:
        return {last, line_length(doc, last)};
    }
}

}  // namespace

TextPosition moved_caret(const TextDocument& doc, TextPosition caret, CaretMove move, int64_t page_lines,
                         int64_t& goal_column)
{
    if (goal_column < 0)
        goal_column = caret.column;
    switch (move) {
    case CaretMove::up:
        return vertical(doc, caret, -1, goal_column);
    case CaretMove::down:
        return vertical(doc, caret, 1, goal_column);
    case CaretMove::page_up:
        return vertical(doc, caret, -page_lines, goal_column);
    case CaretMove::page_down:
        return vertical(doc, caret, page_lines, goal_column);
    default:
        caret = horizontal(doc, caret, move);
        goal_column = caret.column;
        return caret;
    }
}
