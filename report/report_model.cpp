/*
 * Derives from the shared control_data and result tables the values that every report section
 * shares: field widths from the item counts, the number of directions written, bounds-checked
 * reads of the restraint and elastic tables, and a fixed-form English date. The tables are read as
 * direction-major arrays, with all nodes of direction 1 first. Any node or direction outside
 * 1..nnodes or 1..ndof reads as 0.
 */
#include "report/report_sections.h"

#include <cstdio>

#include "platform/files.h"
#include "results/number_text.h"
#include "results/shared_state.h"

namespace {

// Entry (node, direction) of a nnodes x ndof table; absent entries read as 0
// so a table shorter than the control data promises is never overrun.
template <typename T>
T table_entry(const std::vector<T>& table, int32_t node, int32_t direction)
{
    if (node < 1 || node > control_data.nnodes || direction < 1 || direction > control_data.ndof)
        return T(0);
    // Example: with nnodes 10, node 3 in direction 2 sits at index 1*10+2 = 12.
    const std::size_t index = std::size_t(direction - 1) * std::size_t(control_data.nnodes) + std::size_t(node - 1);
    return index < table.size() ? table[index] : T(0);
}

} // namespace

ReportWidths report_widths()
{
    ReportWidths widths;
    widths.node = integer_text_width(control_data.nnodes);
    widths.element = integer_text_width(control_data.nelem);
    widths.restraint_count = integer_text_width(control_data.nrestr);
    // With no elastic supports the width keeps its default of 1.
    if (control_data.nelast > 0)
        widths.elastic_count = integer_text_width(control_data.nelast);
    widths.incidence = integer_text_width(control_data.maxinc);
    return widths;
}

int report_direction_count()
{
    // Any ndof other than 3, such as 1 or 6, gives 2.
    return control_data.ndof == 3 ? 3 : 2;
}

int32_t report_restraint_flag(int32_t node, int32_t direction)
{
    return table_entry(restraint_flags, node, direction);
}

float report_elastic_constant(int32_t node, int32_t direction)
{
    return table_entry(elastic_constants, node, direction);
}

std::string file_time_text(std::time_t when)
{
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const LocalTime t = local_time_of(when);
    const char* weekday = t.weekday >= 0 && t.weekday < 7 ? weekdays[t.weekday] : "???";
    const char* month = t.month >= 1 && t.month <= 12 ? months[t.month - 1] : "???";
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d", weekday, month, t.day, t.hour,
                  t.minute, t.second, t.year);
    // snprintf cuts the text to the 63 characters the buffer leaves, so an unusually large field
    // cannot overrun it.
    return text;
}
