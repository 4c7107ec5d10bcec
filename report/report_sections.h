// The parts of the save report, written in order by write_report_file, and
// the values they share.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "report/report_captions.h"
#include "report/report_records.h"
#include "report/save_report.h"

// Field widths of one report, from the counts of control_data.
struct ReportWidths {
    int node = 1;             // every node number
    int element = 1;          // every element number
    int restraint_count = 1;
    int elastic_count = 1;
    int incidence = 1;
};
ReportWidths report_widths();

// Directions written per node: three when ndof is 3, else X and Y.
int report_direction_count();

// Entries of the restraint and elastic tables; 0 outside the tables.
int32_t report_restraint_flag(int32_t node, int32_t direction);
float report_elastic_constant(int32_t node, int32_t direction);

// "Www Mmm dd hh:mm:ss yyyy" of a moment in local time, English names.
std::string file_time_text(std::time_t when);

void write_report_heading(RecordWriter& w, const std::string& path, const ReportOptions& options,
                          const ReportCaptions& captions, const ReportWidths& widths);
void write_displacement_section(RecordWriter& w, const ReportCaptions& captions, const ReportWidths& widths);
void write_stress_section(RecordWriter& w, const ReportCaptions& captions, const ReportWidths& widths);
void write_reaction_sections(RecordWriter& w, const ReportCaptions& captions, const ReportWidths& widths);
