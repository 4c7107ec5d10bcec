#include "frontend/viewer/line_drawing.h"

#include <QCoreApplication>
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
// each is shaped once, alone, and a line's glyphs then go to the painter a
// few runs at a time, each glyph at its own cell's place.
struct Shapes {
    QFont font;
    int dpi = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    std::vector<QRawFont> fonts;  // those the glyphs come from: the view's and its fallbacks
    // Two generations: when the newer fills, the older goes, and a step
    // found only in the older moves to the newer. What a screen shows stays
    // shaped however many other letters came before it.
    QHash<QString, StepShape> newer;
    QHash<QString, StepShape> older;
};

// More than the distinct steps of a screen of wide letters.
constexpr qsizetype generation_shapes = 10000;

Shapes& kept_shapes()
{
    static Shapes shapes;
    // The fonts go while the application that made them is still there.
    [[maybe_unused]] static const bool cleared_at_exit = [] {
        qAddPostRoutine([] { kept_shapes() = Shapes(); });
        return true;
    }();
    return shapes;
}

Shapes& shapes_for(const QPainter& painter)
{
    Shapes& shapes = kept_shapes();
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

// The glyphs of a line gathered for the painter: a run for each font and
// each factor that narrows glyphs to their cells (1 where they fit).
struct GlyphBatch {
    struct Run {
        int font = 0;
        qreal scale = 1;
        QList<quint32> indexes;
        QList<QPointF> positions;  // before the narrowing
    };
    std::vector<Run> runs;

    Run& run_for(int font, qreal scale)
    {
        for (Run& r : runs)
            if (r.font == font && r.scale == scale)
                return r;
        runs.push_back({font, scale, {}, {}});
        return runs.back();
    }

    // The shape's glyphs narrowed by scale, the first from origin.
    void add(const StepShape& shape, QPointF origin, qreal scale)
    {
        for (const StepGlyph& g : shape.glyphs) {
            Run& r = run_for(g.font, scale);
            r.indexes.push_back(g.index);
            r.positions.push_back(QPointF(origin.x() / scale + g.at.x(), origin.y() + g.at.y()));
        }
    }

    void draw(QPainter& painter, const Shapes& shapes)
    {
        for (const Run& r : runs) {
            QGlyphRun run;
            run.setRawFont(shapes.fonts[r.font]);
            run.setGlyphIndexes(r.indexes);
            run.setPositions(r.positions);
            if (r.scale == 1) {
                painter.drawGlyphRun(QPointF(), run);
                continue;
            }
            painter.save();
            painter.scale(r.scale, 1);
            painter.drawGlyphRun(QPointF(), run);
            painter.restore();
        }
        runs.clear();
    }
};

// Each glyph within its own cells: centred where it is narrower; wider (a
// fallback font's glyph often is), narrowed to them, so that it never
// covers the cell after it.
void add_step(GlyphBatch& batch, const StepShape& shape, qreal x, qreal baseline, qreal room)
{
    const qreal width = shape.right - shape.left;
    if (width <= room)
        batch.add(shape, QPointF(x + (room - width) / 2 - shape.left, baseline), 1);
    else if (room > 0)
        batch.add(shape, QPointF(x - shape.left * room / width, baseline), room / width);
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
                add_step(batch, step_shape(shapes, step_glyphs(line, s), painter), x0 + qreal(cell) * advance, baseline,
                         qreal(s.cells) * advance);
        }
        cell += s.cells;
        at = s.end;
    }
    flush();
    batch.draw(painter, shapes);
}
