// Draws one shown line on the view's grid of cells: every step of the line
// at the cell where the caret puts it (text_cells.h), so that a glyph wider
// or narrower than a cell never moves what follows it. Each glyph is drawn
// within its own cells: centred where it is narrower, narrowed where wider.
// Each step is shaped alone, once while it is drawn now and then, so that
// no letter is reordered or joined with its neighbours.
#pragma once

#include <QPainter>
#include <QString>

#include <cstdint>

#include "frontend/viewer/shown_line.h"

// Draws the steps of line that touch cells [first_cell, first_cell +
// cells); the line's cell 0 lies at x0, its baseline at baseline.
void draw_line_glyphs(QPainter& painter, const ShownLine& line, qreal x0, qreal baseline, qreal advance,
                      int64_t first_cell, int64_t cells);
