#include "frontend/viewer/shown_line.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "frontend/viewer/text_room.h"

namespace {

// Columns between marks: a walk between two is short.
constexpr int64_t mark_every = 512;

// Lines kept besides those on screen and the last few asked for: a budget
// of bytes, so that lines of tens of megabytes are not kept by the hundred,
// and a count, so that a lookup stays short.
constexpr int64_t kept_bytes = int64_t(64) << 20;
constexpr std::size_t most_kept = 1024;
// A caller may still hold the lines it asked for last.
constexpr uint64_t recent_kept = 4;

struct Kept {
    std::unique_ptr<ShownLine> line;
    uint64_t used = 0;  // the ask that last returned it
    int64_t bytes = 0;
};

struct Cache {
    std::vector<Kept> kept;
    uint64_t asks = 0;
    int64_t bytes = 0;
    uint64_t screen_document = 0;  // the lines the view shows
    int64_t screen_first = 0, screen_count = 0;
};

Cache& cache()
{
    static Cache c;
    return c;
}

int64_t bytes_of(const ShownLine& shown)
{
    return int64_t(sizeof(ShownLine)) + int64_t(shown.text.capacity()) * 2 +
           int64_t(shown.marks.capacity() * sizeof(CellMark));
}

bool evictable(const Cache& c, const Kept& k)
{
    const ShownLine& s = *k.line;
    const bool on_screen = s.document == c.screen_document && s.line >= c.screen_first &&
                           s.line < c.screen_first + c.screen_count;
    return !on_screen && k.used + recent_kept <= c.asks;
}

// Drops the least recently asked lines that may go while over the budget,
// with room for `coming` more bytes.
void trim(Cache& c, int64_t coming = 0)
{
    while (c.bytes + coming > kept_bytes || c.kept.size() > most_kept) {
        auto oldest = c.kept.end();
        for (auto k = c.kept.begin(); k != c.kept.end(); ++k)
            if (evictable(c, *k) && (oldest == c.kept.end() || k->used < oldest->used))
                oldest = k;
        if (oldest == c.kept.end())
            return;
        c.bytes -= oldest->bytes;
        give_back_room(std::move(oldest->line->text));
        *oldest = std::move(c.kept.back());
        c.kept.pop_back();
    }
}

void make_marks(ShownLine& shown)
{
    shown.marks.assign(1, CellMark{});
    const int64_t size = shown.text.size();
    // Up to the next mark at once where it is all letters; else step by step.
    for (CellStart at; at.column < size;) {
        at = cells_walked(shown.text, at, std::min(at.column + mark_every, size));
        if (at.column < size)
            shown.marks.push_back({at.column, at.cell});
    }
}

// The line's text, and whether it takes a cell a unit. Its start of ASCII
// without tabs, all of a report's line, is copied as it is checked, and so
// are the letters after it in a UTF-8 line; only what follows them is
// decoded by the line's encoding, and looked at again.
void make_text(const TextDocument& doc, const LineSpan& span, ShownLine& shown)
{
    const char* bytes = doc.bytes.data() + span.begin;
    const int64_t size = span.end - span.begin;
    QString text = room_for_units(size);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const int64_t plain = widen_one_cell_each(bytes, bytes + size, out);
    if (plain == size) {
        shown.text = std::move(text);
        return;
    }
    WidenedLetters letters{plain, plain, true};
    if (encoding_at(doc, span.begin) == LineEncoding::utf8) {
        const WidenedLetters more = widen_utf8_letters(bytes + plain, bytes + size, out + plain);
        letters = {plain + more.bytes, plain + more.units, more.one_cell};
    }
    if (letters.bytes == 0) {
        give_back_room(std::move(text));
        shown.text = line_text(doc, shown.line);
    } else {
        text.resize(qsizetype(letters.units));  // keeps its room: what follows takes no more units than bytes
        if (letters.bytes < size)
            text.append(shown_bytes(doc, span, span.begin + letters.bytes, span.end));
        shown.text = std::move(text);
    }
    const char16_t* units = QStringView(shown.text).utf16();
    shown.one_cell_each = letters.one_cell && one_cell_letters(units + letters.units, units + shown.text.size());
}

}  // namespace

const ShownLine& shown_line(const TextDocument& doc, int64_t line)
{
    Cache& c = cache();
    ++c.asks;
    for (Kept& k : c.kept)
        if (k.line->document == doc.serial && k.line->line == line) {
            k.used = c.asks;
            return *k.line;
        }
    auto shown = std::make_unique<ShownLine>();
    shown->document = doc.serial;
    shown->line = line;
    // Lines that go make room first: a long line then decodes into the
    // room of one dropped, not into fresh pages.
    const LineSpan span = line_span(doc, line);
    trim(c, 2 * (span.end - span.begin));
    make_text(doc, span, *shown);
    if (!shown->one_cell_each)
        make_marks(*shown);
    const int64_t bytes = bytes_of(*shown);
    c.kept.push_back({std::move(shown), c.asks, bytes});
    c.bytes += bytes;
    const ShownLine& asked = *c.kept.back().line;
    trim(c);
    return asked;
}

void keep_on_screen(const TextDocument& doc, int64_t first, int64_t count)
{
    Cache& c = cache();
    c.screen_document = doc.serial;
    c.screen_first = first;
    c.screen_count = count;
}

void screen_drawn()
{
    trim_spare_rooms();
}

int64_t shown_lines_bytes()
{
    return cache().bytes;
}

int64_t cell_at(const ShownLine& shown, int64_t column)
{
    column = std::clamp<int64_t>(column, 0, shown.text.size());
    if (shown.one_cell_each)
        return column;
    const auto mark = std::prev(std::upper_bound(shown.marks.begin(), shown.marks.end(), column,
                                                 [](int64_t c, const CellMark& m) { return c < m.column; }));
    return cells_walked(shown.text, {mark->column, mark->cell}, column).cell;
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
