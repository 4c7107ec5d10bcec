#include "frontend/viewer/text_words.h"

#include <QChar>

#include "frontend/viewer/text_cells.h"

namespace {

// Whether the step at column (column < the line's length) is blank; a step
// is judged by its first character, the zero-width ones after it ride along.
bool blank_at(QStringView line, int64_t column)
{
    const QChar c = line[column];
    if (c.isHighSurrogate() && column + 1 < line.size() && line[column + 1].isLowSurrogate())
        return QChar::isSpace(QChar::surrogateToUcs4(c, line[column + 1]));
    return c.isSpace();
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
    while (begin > 0 && blank_at(line, previous_step(line, begin)) == blank)
        begin = previous_step(line, begin);
    int64_t end = next_step(line, begin);
    while (end < line.size() && blank_at(line, end) == blank)
        end = next_step(line, end);
    return {begin, end};
}

int64_t next_word_start(QStringView line, int64_t column)
{
    int64_t at = step_boundary(line, column);
    while (at < line.size() && !blank_at(line, at))
        at = next_step(line, at);
    while (at < line.size() && blank_at(line, at))
        at = next_step(line, at);
    return at;
}

int64_t previous_word_start(QStringView line, int64_t column)
{
    int64_t at = step_boundary(line, column);
    while (at > 0 && blank_at(line, previous_step(line, at)))
        at = previous_step(line, at);
    while (at > 0 && !blank_at(line, previous_step(line, at)))
        at = previous_step(line, at);
    return at;
}
