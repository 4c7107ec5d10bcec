// Where the caret keys take the caret: by character, word, line, page and to
// the ends of a line or of the file, as in a plain text editor. The caret
// lands only between whole characters (caret steps), never inside a
// surrogate pair or before a mark that rides on the character before it.
#pragma once

#include <cstdint>

#include "frontend/viewer/document_text.h"

enum class CaretMove {
    left,
    right,
    word_left,
    word_right,
    up,
    down,
    page_up,
    page_down,
    line_start,
    line_end,
    file_start,
    file_end
};

// The position after the move. goal_cell is the cell that up and down keep
// to across shorter lines (-1: the caret's own): they read it, the other
// moves set it. page_lines: the lines a page move goes.
TextPosition moved_caret(const TextDocument& doc, TextPosition caret, CaretMove move, int64_t page_lines,
                         int64_t& goal_cell);
