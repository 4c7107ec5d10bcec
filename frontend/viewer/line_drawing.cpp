#include "frontend/viewer/line_drawing.h"

#include <QFontMetricsF>

#include <algorithm>

#include "frontend/viewer/text_cells.h"

namespace {

// Printable ASCII takes one cell of the fixed-pitch font: runs of it go to
// the painter in one call.
bool plain(QStringView line, const CellStep& s)
{
    const char16_t c = line[s.begin].unicode();
    return s.end == s.begin + 1 && c >= 0x20 && c < 0x7F;
}

// Blanks: tabs and control characters take their cells and draw nothing.
bool blank(QStringView line, const CellStep& s)
{
    const char16_t c = line[s.begin].unicode();
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// A step draws with at most this many units: a character with a few marks
// stacked on it, as a font can show them, while shaping thousands of marks
// would take seconds at every paint.
constexpr int64_t drawn_units = 16;

void draw_step(QPainter& painter, QStringView line, const CellStep& s, qreal x, qreal baseline, qreal advance)
{
    if (blank(line, s))
        return;
    int64_t units = std::min(s.end - s.begin, drawn_units);
    if (units < s.end - s.begin && line[s.begin + units - 1].isHighSurrogate())
        --units;  // never half a pair
    // A soft hyphen shows as the hyphen it stands for.
    const QString glyphs = line[s.begin] == QChar(0xAD) ? QStringLiteral("-") : line.mid(s.begin, units).toString();
    const QFontMetricsF metrics(painter.font());
    // What the glyphs take from their origin: their advance, and for one
    // character any ink past it (a glyph with no ink has an empty box). A
    // letter with a run of marks keeps to its advance: measuring its ink
    // would cost as much again as drawing it.
    qreal left = 0, right = metrics.horizontalAdvance(glyphs);
    const QRectF ink = glyphs.size() <= 2 ? metrics.boundingRect(glyphs) : QRectF();
    if (ink.width() > 0) {
        left = std::min(left, ink.left());
        right = std::max(right, ink.right());
    }
    const qreal width = right - left;
    const qreal room = qreal(s.cells) * advance;
    if (width <= room) {
        painter.drawText(QPointF(x + (room - width) / 2 - left, baseline), glyphs);
        return;
    }
    // Wider than its cells (a fallback font's glyph often is): narrowed to
    // them, so that it never covers the cell after it.
    painter.save();
    painter.translate(x, baseline);
    painter.scale(room / width, 1);
    painter.drawText(QPointF(-left, 0), glyphs);
    painter.restore();
}

}  // namespace

void draw_line_glyphs(QPainter& painter, const ShownLine& shown, qreal x0, qreal baseline, qreal advance,
                      int64_t first_cell, int64_t cells)
{
    const QString& line = shown.text;
    const int64_t last_cell = first_cell + cells;
    QString run;
    int64_t run_cell = 0;
    const auto flush = [&] {
        if (!run.isEmpty())
            painter.drawText(QPointF(x0 + qreal(run_cell) * advance, baseline), run);
        run.clear();
    };
    const CellStep first = step_from_cell(shown, first_cell);
    int64_t cell = first.cell;
    for (int64_t at = first.begin; at < line.size() && cell < last_cell;) {
        const CellStep s = step_at(line, at, cell);
        if (plain(line, s)) {
            if (run.isEmpty())
                run_cell = cell;
            run += line[s.begin];
        } else {
            flush();
            draw_step(painter, line, s, x0 + qreal(cell) * advance, baseline, advance);
        }
        cell += s.cells;
        at = s.end;
    }
    flush();
}
