#include "frontend/viewer/line_drawing.h"

#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <utility>
#include <vector>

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

// What a step draws: its characters, a soft hyphen as the hyphen it stands
// for.
QString step_glyphs(QStringView line, const CellStep& s)
{
    if (line[s.begin] == QChar(0xAD))
        return QStringLiteral("-");
    int64_t units = std::min(s.end - s.begin, drawn_units);
    if (units < s.end - s.begin && line[s.begin + units - 1].isHighSurrogate())
        --units;  // never half a pair
    return line.mid(s.begin, units).toString();
}

// One glyph of a step, as the step's characters shaped alone give it: the
// font that has it (an index into Shapes::fonts), and where it stands from
// the step's origin on the baseline.
struct StepGlyph {
    int font = 0;
    quint32 index = 0;
    QPointF at;
};

// A step's glyphs and what they take from their origin: their advance and
// any ink past it.
struct StepShape {
    std::vector<StepGlyph> glyphs;
    qreal left = 0;
    qreal right = 0;
};

// The shapes of the steps drawn lately in one font. Shaping and measuring
// a character costs microseconds, and a screen holds thousands of them:
// each is shaped once, and a line's glyphs then go to the painter a font at
// a time, each at its own cell's place.
struct Shapes {
    QFont font;
    int dpi = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    std::vector<QRawFont> fonts;  // the fallback fonts the glyphs come from
    // Two generations: when the newer fills, the older goes, and a step
    // found only in the older moves to the newer. What a screen shows stays
    // shaped however many other letters came before it.
    QHash<QString, StepShape> newer;
    QHash<QString, StepShape> older;
};

// More than the distinct steps of a screen of wide letters.
constexpr qsizetype generation_shapes = 10000;

Shapes& shapes_for(const QPainter& painter)
{
    static Shapes shapes;
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (shapes.dpi != dpi || shapes.direction != painter.layoutDirection() || shapes.font != painter.font()) {
        shapes.font = painter.font();
        shapes.dpi = dpi;
        shapes.direction = painter.layoutDirection();
        shapes.fonts.clear();
        shapes.newer.clear();
        shapes.older.clear();
    }
    return shapes;
}

int font_index(Shapes& shapes, const QRawFont& font)
{
    const auto at = std::find(shapes.fonts.begin(), shapes.fonts.end(), font);
    if (at != shapes.fonts.end())
        return int(at - shapes.fonts.begin());
    shapes.fonts.push_back(font);
    return int(shapes.fonts.size()) - 1;
}

// The characters laid out alone, left to right, as drawText would draw
// them: never reordered or shaped with their neighbours.
StepShape shape_step(Shapes& shapes, const QString& glyphs, const QPainter& painter)
{
    StepShape shape;
    QTextLayout layout(glyphs, painter.font(), painter.device());
    QTextOption option;
    option.setTextDirection(painter.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    shape.right = line.horizontalAdvance();
    const QPointF baseline(0, line.y() + line.ascent());
    for (const QGlyphRun& run : line.glyphRuns()) {
        const int font = font_index(shapes, run.rawFont());
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype k = 0; k < indexes.size(); ++k) {
            const QPointF at = positions[k] - baseline;
            shape.glyphs.push_back({font, indexes[k], at});
            // The ink of each glyph where it stands: a mark with no advance
            // of its own, or one set after a letter it has no place on,
            // reaches past the step's advance (a glyph with no ink has an
            // empty box).
            const QRectF ink = run.rawFont().boundingRect(indexes[k]);
            if (ink.width() > 0) {
                shape.left = std::min(shape.left, at.x() + ink.left());
                shape.right = std::max(shape.right, at.x() + ink.right());
            }
        }
    }
    return shape;
}

const StepShape& step_shape(Shapes& shapes, const QString& glyphs, const QPainter& painter)
{
    const auto at = shapes.newer.constFind(glyphs);
    if (at != shapes.newer.cend())
        return *at;
    if (shapes.newer.size() >= generation_shapes)
        shapes.older = std::exchange(shapes.newer, {});
    const auto old = shapes.older.find(glyphs);
    StepShape shape = old != shapes.older.end() ? std::move(*old) : shape_step(shapes, glyphs, painter);
    return *shapes.newer.insert(glyphs, std::move(shape));
}

// The glyphs of a line gathered for the painter, one run a font.
struct GlyphBatch {
    std::vector<QList<quint32>> indexes;
    std::vector<QList<QPointF>> positions;

    void add(const StepShape& shape, QPointF origin)
    {
        for (const StepGlyph& g : shape.glyphs) {
            if (std::size_t(g.font) >= indexes.size()) {
                indexes.resize(g.font + 1);
                positions.resize(g.font + 1);
            }
            indexes[g.font].push_back(g.index);
            positions[g.font].push_back(origin + g.at);
        }
    }

    void draw(QPainter& painter, const Shapes& shapes)
    {
        for (std::size_t f = 0; f < indexes.size(); ++f) {
            if (indexes[f].isEmpty())
                continue;
            QGlyphRun run;
            run.setRawFont(shapes.fonts[f]);
            run.setGlyphIndexes(indexes[f]);
            run.setPositions(positions[f]);
            painter.drawGlyphRun(QPointF(), run);
            indexes[f].clear();
            positions[f].clear();
        }
    }
};

// Each glyph within its own cells: centred where it is narrower, gathered
// with the line's others; wider (a fallback font's glyph often is),
// narrowed to them at once, so that it never covers the cell after it.
void draw_step(QPainter& painter, Shapes& shapes, GlyphBatch& batch, const StepShape& shape, qreal x, qreal baseline,
               qreal room)
{
    const qreal width = shape.right - shape.left;
    if (width <= room) {
        batch.add(shape, QPointF(x + (room - width) / 2 - shape.left, baseline));
        return;
    }
    painter.save();
    painter.translate(x, baseline);
    painter.scale(room / width, 1);
    GlyphBatch alone;
    alone.add(shape, QPointF(-shape.left, 0));
    alone.draw(painter, shapes);
    painter.restore();
}

}  // namespace

void draw_line_glyphs(QPainter& painter, const ShownLine& shown, qreal x0, qreal baseline, qreal advance,
                      int64_t first_cell, int64_t cells)
{
    const QString& line = shown.text;
    const int64_t last_cell = first_cell + cells;
    Shapes& shapes = shapes_for(painter);
    static GlyphBatch batch;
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
            if (!blank(line, s))
                draw_step(painter, shapes, batch, step_shape(shapes, step_glyphs(line, s), painter),
                          x0 + qreal(cell) * advance, baseline, qreal(s.cells) * advance);
        }
        cell += s.cells;
        at = s.end;
    }
    flush();
    batch.draw(painter, shapes);
}
