// How the characters of a shown line take the view's cells, so that what is
// drawn and where the caret falls agree: a tab runs to the next stop of
// eight, a wide character takes two cells, and a character that draws no
// width (a combining mark, a zero-width character) rides on the one before
// it. The caret stands only between steps: one character with the zero-width
// ones after it, never inside a surrogate pair.
#pragma once

#include <QStringView>

#include <cstdint>

inline constexpr int64_t tab_stop = 8;

// The cells a character other than a tab takes: 0, 1 or 2.
int character_cells(char32_t c);

// The column after the step that starts at column (the line's length at most).
int64_t next_step(QStringView line, int64_t column);
// The start of the step before column (0 at least).
int64_t previous_step(QStringView line, int64_t column);
// The step boundary at or before column.
int64_t step_boundary(QStringView line, int64_t column);

// The cell at which column starts.
int64_t cells_before(QStringView line, int64_t column);
// The whole line's width in cells.
int64_t line_cells(QStringView line);
// The step boundary nearest to a point `cell` cells from the line's start
// (the earlier one halfway between two).
int64_t column_at_cell(QStringView line, double cell);

// One step as it is drawn: its columns [begin, end), the cell where it
// starts and the cells it takes.
struct CellStep {
    int64_t begin = 0;
    int64_t end = 0;
    int64_t cell = 0;
    int64_t cells = 0;
};

// The step that starts at column, drawn after cell cells.
CellStep step_at(QStringView line, int64_t column, int64_t cell);
