// The extreme displacement and extreme stress sections.
//
// When a search finds no entity (no nodes or elements, or a NaN in the first
// value), there is no first listed node or element to read: the row of that
// extreme keeps its direction letter or caption and leaves out the value,
// the time and the list, and the list of attaining elements has no rows.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_sections.h"
#include "results/extreme_search.h"
#include "results/number_text.h"
#include "results/shared_state.h"
#include "results/support_table.h"

namespace {

// Indexed by direction 0..2; report_direction_count never exceeds 3, so every index used stays
// inside the array.
const char* const direction_letters[] = {"X", "Y", "Z"};

int32_t listed_node_count()
{
    // nnodes is clamped to the node table's size, so every node_table[n - 1] read below stays in
    // range even when the count is larger than the table.
    return int32_t(std::clamp<int64_t>(control_data.nnodes, 0, int64_t(node_table.size())));
}

int32_t listed_element_count()
{
    return int32_t(std::clamp<int64_t>(control_data.nelem, 0, int64_t(element_table.size())));
}

void write_displacement_rows(RecordWriter& w, const ReportWidths& widths, int32_t nodes)
{
    for (int32_t n = 1; n <= nodes; ++n) {
        // A node held rigidly, without an elastic support, does not move.
        if (is_restrained_node(n) && !is_elastic_node(n))
            continue;
        put_column(w, 1);
        put_integer_form(w, n, widths.node);
        for (int j = 1; j <= report_direction_count(); ++j) {
            // The same formula places the direction letters in the header; with a node width of 3
            // the values start at columns 8, 24 and 40.
            put_column(w, widths.node + 5 + 16 * (j - 1));
            put_number_text(w, node_table[n - 1].extreme_displacement[j - 1]);
        }
        record_break(w);
    }
}

void write_maximum_displacements(RecordWriter& w, const ReportWidths& widths, int32_t nodes)
{
    // Sized once and refilled for each direction.
    std::vector<float> values(std::size_t(nodes), 0.0f);
    std::vector<int32_t> attaining(std::size_t(nodes), 0);
    for (int d = 0; d < report_direction_count(); ++d) {
        for (int32_t n = 1; n <= nodes; ++n)
            values[n - 1] = node_table[n - 1].extreme_displacement[d];
        int32_t count = 0;
        // The search runs over every listed node, including the rigidly held ones left out of the
        // rows above; the attaining entries are used below as 1-based node numbers.
        max_abs_with_indices(nodes, values.data(), attaining.data(), count);

        put_column(w, 1);
        put_text(w, direction_letters[d]);
        if (count >= 1) {
            // The signed value and the first time of the lowest listed node.
            const NodeExtremes& first = node_table[attaining[0] - 1];
            put_column(w, 10);
            put_number_text(w, first.extreme_displacement[d]);
            put_column(w, 26);
            put_number_text(w, first.extreme_time[d]);
            put_column(w, 42);
            // All attaining nodes follow one another on the same record from column 42.
            for (int32_t k = 0; k < count; ++k)
                put_integer_form(w, attaining[k], widths.node);
        }
        record_break(w);
    }
}

// The node numbers' own digits, two blanks between, padded to 12 characters;
// a longer pair is written whole. Returns the pair's length.
int put_end_nodes(RecordWriter& w, const ElementExtremes& element)
{
    const int first = integer_text_width(element.node1);
    const int second = integer_text_width(element.node2);
    put_integer_form(w, element.node1, first);
    put_text(w, "  ");
    put_integer_form(w, element.node2, second);
    // Example: nodes 7 and 123 give 1 + 2 + 3 = 6 characters, padded with 6 blanks to 12; a pair
    // needs at most 8 blanks when each number takes at least one character, which fits within the
    // 10 blanks of the literal.
    const int length = first + 2 + second;
    if (length < 12)
        put_text(w, std::string_view("          ", std::size_t(12 - length)));
    return length;
}

std::string stress_unit_text()
{
    std::string unit = trimmed_text(control_data.force_unit) + "/" + trimmed_text(control_data.area_unit);
    // The cut to 20 characters can leave blanks at the end, which the loop removes; example: "kN"
    // and "m2" give "kN/m2".
    unit.resize(std::min<std::size_t>(unit.size(), 20));
    while (!unit.empty() && unit.back() == ' ')
        unit.pop_back();
    return unit;
}

void write_stress_rows(RecordWriter& w, const ReportWidths& widths, int32_t elements)
{
    for (int32_t e = 1; e <= elements; ++e) {
        const ElementExtremes& element = element_table[e - 1];
        put_column(w, 1);
        put_integer_form(w, e, widths.element);
        put_column(w, 10);
        const int end_nodes = put_end_nodes(w, element);
        // A pair written whole past its 12 places must not run into the
        // stress: 17 characters would end right before column 27.
        if (end_nodes > 12 && w.position >= 26)
            put_skip(w, 1);
        else
            put_column(w, 27);
        put_number_text(w, element.max_stress);
        put_column(w, 44);
        put_number_text(w, element.min_stress);
        record_break(w);
    }
}

// The member pointers let one writer serve both the maximum and the minimum: they pick the stress
// and its two times from each element.
struct StressExtreme {
    const char* caption;
    float ElementExtremes::*stress;
    float ElementExtremes::*time_first;
    float ElementExtremes::*time_last;
    const char* no_later_time;
};

void write_stress_extreme(RecordWriter& w, const ReportCaptions& captions, const ReportWidths& widths,
                          int32_t elements, const StressExtreme& extreme, bool maximum)
{
    std::vector<float> values(std::size_t(elements), 0.0f);
    std::vector<int32_t> attaining(std::size_t(elements), 0);
    for (int32_t e = 1; e <= elements; ++e)
        values[e - 1] = element_table[e - 1].*extreme.stress;
    int32_t count = 0;
    // The flag alone picks the search; the caption and member pointers come from the StressExtreme
    // passed in.
    if (maximum)
        max_with_indices(elements, values.data(), attaining.data(), count);
    else
        min_with_indices(elements, values.data(), attaining.data(), count);

    // Coming after a finished record, this break gives an empty record that sets the caption
    // apart.
    record_break(w);
    put_text(w, extreme.caption);
    // With no attaining element only the caption is written, then the column header with no rows
    // under it.
    if (count >= 1) {
        put_text(w, " ");
        put_number_text(w, element_table[attaining[0] - 1].*extreme.stress);
    }
    record_break(w);

    put_column(w, 1);
    put_text(w, captions.element_header);
    put_column(w, 10);
    put_text(w, captions.first_last_header);
    record_break(w);

    for (int32_t k = 0; k < count; ++k) {
        const ElementExtremes& element = element_table[attaining[k] - 1];
        // Read through the member pointers, so maximum rows show the times of the maximum stress
        // and minimum rows those of the minimum.
        const float first = element.*extreme.time_first;
        const float last = element.*extreme.time_last;
        put_column(w, 1);
        put_integer_form(w, attaining[k], widths.element);
        put_column(w, 10);
        put_number_text(w, first);
        put_text(w, " - ");
        // Ordered comparison: equal, earlier and NaN times all give the word.
        if (last > first)
            put_number_text(w, last);
        else
            put_text(w, extreme.no_later_time);
        record_break(w);
    }
}

} // namespace

void write_displacement_section(RecordWriter& w, const ReportCaptions& captions, const ReportWidths& widths)
{
    const int32_t nodes = listed_node_count();

    // Unlike the stress and reaction sections, this one starts with no blank records of its own.
    put_text(w, captions.displacement_title);
    put_text(w, trimmed_text(control_data.length_unit));
    put_text(w, "):");
    record_break(w);

    put_column(w, 1);
    put_text(w, captions.node_header);
    for (int j = 1; j <= report_direction_count(); ++j) {
        put_column(w, widths.node + 5 + 16 * (j - 1));
        put_text(w, direction_letters[j - 1]);
    }
    record_break(w);
    // The first break ends the header record and the second adds an empty record before the rows.
    record_break(w);

    write_displacement_rows(w, widths, nodes);

    record_break(w);
    put_text(w, captions.maximum_values);
    record_break(w);
    put_column(w, 1);
    put_text(w, captions.direction_header);
    put_column(w, 10);
    put_text(w, captions.value_header);
    put_column(w, 26);
    put_text(w, captions.time_header);
    put_column(w, 42);
    put_text(w, captions.nodes_header);
    record_break(w);

    write_maximum_displacements(w, widths, nodes);
}

void write_stress_section(RecordWriter& w, const ReportCaptions& captions, const ReportWidths& widths)
{
    // Clamped like the node count, so element_table[e - 1] stays in range.
    const int32_t elements = listed_element_count();

    record_break(w);
    record_break(w);
    put_text(w, captions.stress_title);
    put_text(w, stress_unit_text());
    put_text(w, "):");
    record_break(w);

    record_break(w);
    put_column(w, 1);
    put_text(w, captions.element_header);
    put_column(w, 10);
    put_text(w, captions.end_nodes_header);
    put_column(w, 27);
    put_text(w, captions.max_stress_header);
    put_column(w, 44);
    put_text(w, captions.min_stress_header);
    record_break(w);

    write_stress_rows(w, widths, elements);

    const StressExtreme maximum = {captions.maximum_maximorum, &ElementExtremes::max_stress,
                                   &ElementExtremes::max_time_first, &ElementExtremes::max_time_last,
                                   captions.no_later_max};
    const StressExtreme minimum = {captions.minimum_minimorum, &ElementExtremes::min_stress,
                                   &ElementExtremes::min_time_first, &ElementExtremes::min_time_last,
                                   captions.no_later_min};
    // The maximum block is written before the minimum block, each with its own caption and element
    // list.
    write_stress_extreme(w, captions, widths, elements, maximum, true);
    write_stress_extreme(w, captions, widths, elements, minimum, false);
}
