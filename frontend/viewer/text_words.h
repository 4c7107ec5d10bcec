// Words as a reader of a report means them: a run of non-blank characters,
// so that a number such as -0.1234567E-05 is one word; blanks are spaces,
// tabs and any other white space. Columns count UTF-16 units of the shown
// line and every result is a caret step boundary.
#pragma once

#include <QStringView>

#include <cstdint>

// Columns [begin, end) of a line.
struct ColumnRun {
    int64_t begin = 0;
    int64_t end = 0;
};

// The run of non-blank, or of blank, characters that holds the character
// at column (the last character when column is the line's end); empty on an
// empty line.
ColumnRun word_at(QStringView line, int64_t column);

// The first word start after column, else the line's end. A word start is a
// non-blank character after a blank or at the line's start.
int64_t next_word_start(QStringView line, int64_t column);
// The last word start before column, else the line's start.
int64_t previous_word_start(QStringView line, int64_t column);
