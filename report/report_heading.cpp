// Records 1 to 22: title lines, report path, date, problem data, the
// restraint and elastic-support lists, the load case and the run date.
#include <string>

#include "report/report_sections.h"
#include "results/number_text.h"
#include "results/shared_state.h"
#include "results/support_table.h"

namespace {

// Letter for restrained direction j, at index j - 1: X, Y, Z for directions 1 to 3.
const char* const restraint_letters[] = {"X", "Y", "Z"};

// Three records (session caption, report path, then date and time) followed by a free-format line.
void write_title_lines(RecordWriter& w, const std::string& path, const LocalTime& now,
                       const ReportCaptions& captions)
{
    put_text(w, captions.session);
    record_break(w);
    // Only the text before the first NUL is written; with none, find gives npos and substr keeps
    // the whole path.
    put_text(w, path.substr(0, path.find('\0')));
    record_break(w);

    // Day/month/year zero-padded, then three skipped columns and hour:minute:second, all in one
    // record.
    put_text(w, zero_padded_integer_form(now.day, 2, 2));
    put_text(w, "/");
    put_text(w, zero_padded_integer_form(now.month, 2, 2));
    put_text(w, "/");
    put_text(w, zero_padded_integer_form(now.year, 4, 4));
    put_skip(w, 3);
    put_text(w, zero_padded_integer_form(now.hour, 2, 2));
    put_text(w, ":");
    put_text(w, zero_padded_integer_form(now.minute, 2, 2));
    put_text(w, ":");
    put_text(w, zero_padded_integer_form(now.second, 2, 2));
    record_break(w);
    put_free_format_line(w);
}

// One record: the caption, then count as an integer field width columns wide.
void write_count(RecordWriter& w, const char* caption, int32_t count, int width)
{
    put_text(w, caption);
    put_integer_form(w, count, width);
    record_break(w);
}

void write_problem_data(RecordWriter& w, const ReportCaptions& captions, const ReportWidths& widths)
{
    put_text(w, captions.problem);
    record_break(w);
    put_text(w, captions.problem_rule);
    record_break(w);
    put_text(w, trimmed_text(problem_title));
    record_break(w);
    record_break(w);

    write_count(w, captions.node_count, control_data.nnodes, widths.node);
    write_count(w, captions.restraint_count, control_data.nrestr, widths.restraint_count);
    // Only a problem with elastic supports gets this count, by the same test that decides on the
    // elastic list.
    if (control_data.nelast > 0)
        write_count(w, captions.elastic_count, control_data.nelast, widths.elastic_count);
    write_count(w, captions.element_count, control_data.nelem, widths.element);
    write_count(w, captions.dof_count, control_data.ndof, 2);
    write_count(w, captions.incidence_count, control_data.maxinc, widths.incidence);
    put_free_format_line(w);
}

// Every row is left open: the next row, or the record breaks before the
// next caption, end it.
void write_restraint_list(RecordWriter& w, const ReportCaptions& captions, const ReportWidths& widths)
{
    put_free_format_line(w, captions.restraint_header);
    bool first_row = true;
    // Nodes 1 to nnodes in order; an unrestrained node gets no row.
    for (int32_t n = 1; n <= control_data.nnodes; ++n) {
        if (!is_restrained_node(n))
            continue;
        if (!first_row)
            record_break(w);
        first_row = false;
        put_integer_form(w, n, widths.node);
        // Per direction, four skipped columns and its letter or a blank, so each direction keeps
        // its column in every row.
        for (int j = 1; j <= report_direction_count(); ++j) {
            put_skip(w, 4);
            const bool restrained = report_restraint_flag(n, j) != 0;
            put_text(w, restrained ? restraint_letters[j - 1] : " ");
        }
    }
}

void write_elastic_list(RecordWriter& w, const ReportCaptions& captions, const ReportWidths& widths)
{
    // The first of these ends the restraint list's open row.
    record_break(w);
    record_break(w);
    put_text(w, captions.elastic_title);
    record_break(w);
    put_free_format_line(w, captions.elastic_header);
    for (int32_t n = 1; n <= control_data.nnodes; ++n) {
        if (!is_elastic_node(n))
            continue;
        put_integer_form(w, n, widths.node);
        for (int j = 1; j <= report_direction_count(); ++j) {
            put_skip(w, 4);
            const float constant = report_elastic_constant(n, j);
            put_number_text(w, constant, 16, 7);
        }
        // Each elastic row is ended here, unlike the restraint rows.
        record_break(w);
    }
}

void write_load_case(RecordWriter& w, const ReportCaptions& captions, std::time_t run_date)
{
    // When no elastic list came before, the first of these ends the restraint list's open row.
    record_break(w);
    record_break(w);
    put_text(w, captions.load_case);
    put_integer_form(w, load_case_number, 2);
    record_break(w);
    put_text(w, captions.load_case_rule);
    record_break(w);

    // Month, day, year and time, taken from their places in the file time text.
    const std::string stamp = file_time_text(run_date);
    // substr throws std::out_of_range when its start passes the end, so stamp must hold at least
    // 20 characters; substr(20) takes all from there on.
    put_text(w, captions.running_date);
    put_text(w, stamp.substr(4, 3));
    put_text(w, " ");
    put_text(w, stamp.substr(8, 2));
    put_text(w, ", ");
    put_text(w, stamp.substr(20));
    // The time is the eight characters from position 11, after the running-time caption.
    put_text(w, captions.running_time);
    put_text(w, stamp.substr(11, 8));
    record_break(w);
    record_break(w);
}

} // namespace

// Emits the heading in this order; the restraint list leaves its last row open, so the elastic
// list and the load case each begin with record breaks that end it.
void write_report_heading(RecordWriter& w, const std::string& path, const ReportOptions& options,
                          const ReportCaptions& captions, const ReportWidths& widths)
{
    write_title_lines(w, path, options.now, captions);
    write_problem_data(w, captions, widths);
    write_restraint_list(w, captions, widths);
    if (control_data.nelast > 0)
        write_elastic_list(w, captions, widths);
    write_load_case(w, captions, options.run_date);
}
