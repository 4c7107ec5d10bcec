// The extreme reaction sections: the modulus table and the projection table
// of every support node.
#include <algorithm>
#include <string>

#include "report/report_sections.h"
#include "results/number_text.h"
#include "results/shared_state.h"

namespace {

// The slots up to the last one or to the first left-over slot (node 0).
int32_t support_row_count()
{
    // A negative count gives no rows, and a count beyond the table is cut to its size; example:
    // support_count 5 with 3 slots whose second has node 0 gives 1 row.
    const int64_t slots = std::clamp<int64_t>(support_count, 0, int64_t(support_table.size()));
    int32_t rows = 0;
    while (rows < slots && support_table[rows].node != 0)
        ++rows;
    return rows;
}

// Trailing blanks dropped, leading blanks moved behind the text.
std::string force_unit_text()
{
    const std::string unit = trimmed_text(control_data.force_unit);
    // When the unit is empty or all blanks, find_first_not_of gives npos and min turns it into the
    // whole length, so the result is that many blanks; example: " kN" becomes "kN ", keeping its
    // length.
    const std::size_t leading = std::min(unit.find_first_not_of(' '), unit.size());
    return unit.substr(leading) + std::string(leading, ' ');
}

void write_modulus_table(RecordWriter& w, const ReportCaptions& captions, const ReportWidths& widths,
                         int32_t rows)
{
    // After the title record this break yields an empty record, a blank line before the header;
    // the projection table begins the same way.
    record_break(w);
    put_column(w, 1);
    put_text(w, captions.support_node_header);
    put_column(w, 15);
    put_text(w, captions.max_modulus_header);
    put_column(w, captions.min_modulus_column);
    put_text(w, captions.min_modulus_header);
    put_column(w, captions.times_column);
    put_text(w, captions.times_header);
    record_break(w);

    for (int32_t s = 0; s < rows; ++s) {
        const SupportExtremes& slot = support_table[s];
        put_column(w, 1);
        put_integer_form(w, slot.node, widths.node);
        put_column(w, 15);
        put_number_text(w, slot.max_reaction);
        put_column(w, captions.min_modulus_column);
        put_number_text(w, slot.min_reaction);
        put_column(w, captions.times_column);
        put_number_text(w, slot.max_time);
        put_text(w, " - ");
        put_number_text(w, slot.min_time);
        record_break(w);
    }
}

void write_projection_table(RecordWriter& w, const ReportCaptions& captions, const ReportWidths& widths,
                            int32_t rows)
{
    const int directions = report_direction_count();
    record_break(w);
    put_column(w, 1);
    put_text(w, captions.support_node_header);
    put_column(w, 15);
    put_text(w, directions == 3 ? captions.max_projections_3 : captions.max_projections_2);
    // The minimum headers start where the row loop below puts the first minimum, 15 plus 16 per
    // direction: 63 for three directions and 47 for two.
    put_column(w, directions == 3 ? 63 : 47);
    put_text(w, directions == 3 ? captions.min_projections_3 : captions.min_projections_2);
    record_break(w);

    for (int32_t s = 0; s < rows; ++s) {
        const SupportExtremes& slot = support_table[s];
        put_column(w, 1);
        put_integer_form(w, slot.node, widths.node);
        int column = 15;
        // column is not reset between the two loops, so with two directions the maxima land at 15
        // and 31 and the minima at 47 and 63.
        for (int j = 0; j < directions; ++j, column += 16) {
            put_column(w, column);
            put_number_text(w, slot.max_components[j]);
        }
        for (int j = 0; j < directions; ++j, column += 16) {
            put_column(w, column);
            put_number_text(w, slot.min_components[j]);
        }
        record_break(w);
    }
}

} // namespace

void write_reaction_sections(RecordWriter& w, const ReportCaptions& captions, const ReportWidths& widths)
{
    // Counted once so both tables list the same support rows.
    const int32_t rows = support_row_count();

    record_break(w);
    record_break(w);
    put_text(w, captions.reaction_title);
    // The unit and a closing parenthesis follow the caption on the title record.
    put_text(w, force_unit_text());
    put_text(w, ")");
    record_break(w);

    write_modulus_table(w, captions, widths, rows);
    write_projection_table(w, captions, widths, rows);
}
