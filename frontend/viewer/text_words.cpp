#include "frontend/viewer/text_words.h"

#include <QChar>

#include "frontend/viewer/text_cells.h"

namespace {

// Whether the step at column (column < the line's length) is blank; a step
// is judged by its character of cells, the zero-width ones with it ride along.
bool blank_at(QStringView line, int64_t column)
{
    column = step_character(line, column);
    if (column >= line.size())
        return false;
    const QChar c = line[column];
    if (c.isHighSurrogate() && column + 1 < line.size() && line[column + 1].isLowSurrogate())
        return QChar::isSpace(QChar::surrogateToUcs4(c, line[column + 1]));
    return c.isSpace();
}

// The end of the run of letters, blank or not as asked, from column on, and
// the start of such a run that ends at column: each is a step of its own,
// so a word of millions of them is a quick scan.
int64_t run_end(QStringView line, int64_t column, bool blank)
{
    return letter_run_end(line.utf16() + column, line.utf16() + line.size(), blank) - line.utf16();
}

int64_t run_start(QStringView line, int64_t column, bool blank)
{
    return letter_run_start(line.utf16(), line.utf16() + column, blank) - line.utf16();
}

// Past the steps, blank or not as asked, from the step boundary at; the
// step rules are applied only where a character is not a letter.
int64_t skip_forward(QStringView line, int64_t at, bool blank)
{
    while (at < line.size()) {
        const int64_t run = run_end(line, at, blank);
        if (run > at) {
            at = next_step(line, step_boundary(line, run - 1));  // with any zero-width ones after it
            continue;
        }
        if (blank_at(line, at) != blank)
            break;
        at = next_step(line, at);
    }
    return at;
}

// Back over such steps to the first of them before the step boundary at.
int64_t skip_back(QStringView line, int64_t at, bool blank)
{
    while (at > 0) {
        const int64_t run = run_start(line, at, blank);
        if (run < at) {
            at = step_boundary(line, run);
            continue;
        }
        const int64_t before = previous_step(line, at);
        if (blank_at(line, before) != blank)
            break;
        at = before;
    }
    return at;
}

}  // namespace

ColumnRun word_at(QStringView line, int64_t column)
{
    if (line.isEmpty())
        return {};
    int64_t begin = step_boundary(line, column);
    if (begin >= line.size())
        begin = previous_step(line, begin);
    const bool blank = blank_at(line, begin);
    begin = skip_back(line, begin, blank);
    return {begin, skip_forward(line, begin, blank)};
}

int64_t next_word_start(QStringView line, int64_t column)
{
    const int64_t at = skip_forward(line, step_boundary(line, column), false);
    return skip_forward(line, at, true);
}

int64_t previous_word_start(QStringView line, int64_t column)
{
    const int64_t at = skip_back(line, step_boundary(line, column), true);
    return skip_back(line, at, false);
}
