// A line as the view shows it, kept while it is asked for again: its text
// and, where its characters are not one cell each, a mark every so many
// columns of where the caret's cells stand there. Finding a column's cell
// then walks from the mark before it, so a line of millions of characters
// costs no more per key or paint than a short one.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "frontend/viewer/document_text.h"
#include "frontend/viewer/text_cells.h"

struct CellMark {
    int64_t column = 0;  // a step boundary
    int64_t cell = 0;
};

struct ShownLine {
    uint64_t document = 0;  // the document's serial, TextDocument::serial
    int64_t line = -1;
    QString text;
    bool one_cell_each = true;    // no tab, nothing wide or zero-width: cell == column
    std::vector<CellMark> marks;  // when not, in order, from {0, 0}
};

// The line, made on first asking and kept while it is on screen, among the
// last few asked for, or within a budget of some tens of megabytes for
// the others (the least recently asked go first). A line larger than the
// budget is kept alone while it is the one asked for.
const ShownLine& shown_line(const TextDocument& doc, int64_t line);
// The lines the view shows, which stay kept whatever their size.
void keep_on_screen(const TextDocument& doc, int64_t first, int64_t count);
// The screen is drawn: the rooms of lines dropped for it and not taken
// again by its new lines go, but a few.
void screen_drawn();
// The bytes the kept lines take.
int64_t shown_lines_bytes();

// The cell where a column starts; the step boundary nearest a cell (the
// earlier one halfway between two); the line's width in cells.
int64_t cell_at(const ShownLine& shown, int64_t column);
int64_t column_at(const ShownLine& shown, double cell);
int64_t cells_of(const ShownLine& shown);

// The first step that ends past `cell`: where drawing from that cell starts.
CellStep step_from_cell(const ShownLine& shown, int64_t cell);
