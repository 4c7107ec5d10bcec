#include "frontend/viewer/shown_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace {

// Columns between marks: a walk between two is short.
constexpr int64_t mark_every = 512;

// Lines kept, by line number: a screenful, and then some.
constexpr std::size_t kept_lines = 128;

void make_marks(ShownLine& shown)
{
    shown.marks.assign(1, CellMark{});
    int64_t cell = 0;
    int64_t next_mark = mark_every;
    for (int64_t at = 0; at < shown.text.size();) {
        const CellStep s = step_at(shown.text, at, cell);
        cell += s.cells;
        at = s.end;
        if (at >= next_mark) {
            shown.marks.push_back({at, cell});
            next_mark = at + mark_every;
        }
    }
}

}  // namespace

const ShownLine& shown_line(const TextDocument& doc, int64_t line)
{
    static std::array<ShownLine, kept_lines> kept;
    ShownLine& shown = kept[std::size_t(line) % kept_lines];
    if (shown.document == doc.serial && shown.line == line)
        return shown;
    shown.document = doc.serial;
    shown.line = line;
    shown.text = line_text(doc, line);
    shown.one_cell_each = one_cell_each(shown.text.utf16(), shown.text.utf16() + shown.text.size());
    shown.marks.clear();
    if (!shown.one_cell_each)
        make_marks(shown);
    return shown;
}

int64_t cell_at(const ShownLine& shown, int64_t column)
{
    column = std::clamp<int64_t>(column, 0, shown.text.size());
    if (shown.one_cell_each)
        return column;
    const auto mark = std::prev(std::upper_bound(shown.marks.begin(), shown.marks.end(), column,
                                                 [](int64_t c, const CellMark& m) { return c < m.column; }));
    int64_t cell = mark->cell;
    for (int64_t at = mark->column; at < column;) {
        const CellStep s = step_at(shown.text, at, cell);
        cell += s.cells;
        at = s.end;
    }
    return cell;
}

int64_t column_at(const ShownLine& shown, double cell)
{
    if (!(cell > 0))
        return 0;  // also for none: no mark lies before
    if (shown.one_cell_each)
        return std::clamp<int64_t>(int64_t(std::ceil(std::min(cell, double(shown.text.size()) + 1) - 0.5)), 0,
                                   shown.text.size());
    const auto mark = std::prev(std::upper_bound(shown.marks.begin(), shown.marks.end(), cell,
                                                 [](double c, const CellMark& m) { return c < double(m.cell); }));
    return column_at_cell_from(shown.text, {mark->column, mark->cell}, cell);
}

int64_t cells_of(const ShownLine& shown)
{
    return cell_at(shown, shown.text.size());
}

CellStep step_from_cell(const ShownLine& shown, int64_t cell)
{
    cell = std::max<int64_t>(cell, 0);
    if (shown.one_cell_each) {
        const int64_t at = std::clamp<int64_t>(cell, 0, shown.text.size());
        return step_at(shown.text, at, at);
    }
    const auto mark = std::prev(std::upper_bound(shown.marks.begin(), shown.marks.end(), cell,
                                                 [](int64_t c, const CellMark& m) { return c < m.cell; }));
    int64_t at = mark->column, x = mark->cell;
    for (;;) {
        const CellStep s = step_at(shown.text, at, x);
        if (s.end == at || x + s.cells > cell)
            return s;
        x += s.cells;
        at = s.end;
    }
}
