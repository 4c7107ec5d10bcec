// How the characters of a shown line take the view's cells, so that what is
// drawn and where the caret falls agree: a tab runs to the next stop of
// eight, a wide character takes two cells, and a character that draws no
// width (a combining mark, a zero-width character) rides on the one before
// it; format characters at a line's start ride with the character after
// them (a U+FEFF where a file with a byte order mark was appended takes no
// cell). The caret
// stands only between steps: one character with the zero-width ones after
// it, never inside a surrogate pair.
#pragma once

#include <QStringView>

#include <cstdint>
#include <type_traits>

inline constexpr int64_t tab_stop = 8;

// The cells a character other than a tab takes: 0, 1 or 2.
int character_cells(char32_t c);

// Whether every unit is ASCII other than a tab, as a report is: then a
// line takes a cell a unit, whether its units are bytes or UTF-16.
bool one_cell_each(const char* begin, const char* end);
bool one_cell_each(const char16_t* begin, const char16_t* end);
// Copies the bytes from begin on into UTF-16 units at out while they are
// ASCII other than a tab, as one_cell_each looks at them, and returns how
// many it copied; they end at a character boundary in any encoding.
int64_t widen_one_cell_each(const char* begin, const char* end, char16_t* out);

// The cells of a line of ASCII, tabs included, straight from its units,
// from `cell` on; -1 when a unit is not ASCII.
int64_t ascii_line_cells(const char* begin, const char* end, int64_t cell = 0);
int64_t ascii_line_cells(const char16_t* begin, const char16_t* end, int64_t cell = 0);

// Letters here are the characters known without a table to be each a step
// of their own, with the cells they take: ASCII, the Latin, Greek, Cyrillic
// and Armenian blocks below the combining marks (a cell each), CJK
// ideographs, kana and Hangul syllables (two cells each); signs and digits
// of those blocks too. No mark, zero-width character or surrogate is one,
// so that a line of millions of them is measured and walked in bulk.
// The cells of units that are all letters or tabs, from `cell` on; -1 when
// one is not.
int64_t letter_line_cells(const char16_t* begin, const char16_t* end, int64_t cell = 0);
// Whether every unit is a letter of one cell (no tab): then cell == column.
bool one_cell_letters(const char16_t* begin, const char16_t* end);
// Decodes valid UTF-8 from begin into UTF-16 units at out while its
// characters are letters or tabs, eight two-byte or four three-byte letters
// at a time, as Qt decodes them; stops at a character boundary. What it
// took (never more units than bytes), and whether every unit of it is a
// letter of one cell. A counter of a UTF-8 line's cells may share it.
struct WidenedLetters {
    int64_t bytes = 0;
    int64_t units = 0;
    bool one_cell = true;
};
WidenedLetters widen_utf8_letters(const char* begin, const char* end, char16_t* out);
// The end of the run of letters and tabs from begin that are all blank as
// QChar::isSpace has it, or all not, as asked; and the start of such a run
// that ends at end.
const char16_t* letter_run_end(const char16_t* begin, const char16_t* end, bool blank);
const char16_t* letter_run_start(const char16_t* begin, const char16_t* end, bool blank);

// The column after the step that starts at column (the line's length at most).
int64_t next_step(QStringView line, int64_t column);
// The start of the step before column (0 at least).
int64_t previous_step(QStringView line, int64_t column);
// The step boundary at or before column.
int64_t step_boundary(QStringView line, int64_t column);
// Where the character of cells of the step at column stands: column, but
// past the format characters that ride with a line's first step (the
// line's length when there are only those).
int64_t step_character(QStringView line, int64_t column);

// The cell at which column starts.
int64_t cells_before(QStringView line, int64_t column);
// The whole line's width in cells.
int64_t line_cells(QStringView line);
// The step boundary nearest to a point `cell` cells from the line's start
// (the earlier one halfway between two).
int64_t column_at_cell(QStringView line, double cell);

// A step boundary and the cell at which it starts.
struct CellStart {
    int64_t column = 0;
    int64_t cell = 0;
};
// The same, walking from a known step boundary at or before the cell.
int64_t column_at_cell_from(QStringView line, CellStart from, double cell);
// From the step boundary `from`, the walk over the steps until one ends at
// or past stop: where it stands then (a step boundary) and its cell. A
// block of letters is taken at once.
CellStart cells_walked(QStringView line, CellStart from, int64_t stop);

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
