// Every caption of the save report, one table per language.
#pragma once

#include "report/save_report.h"

struct ReportCaptions {
    // Heading and problem data
    const char* session;            // record 1
    const char* problem;            // record 5
    const char* problem_rule;       // record 6, as long as record 5
    const char* node_count;
    const char* restraint_count;
    const char* elastic_count;
    const char* element_count;
    const char* dof_count;
    const char* incidence_count;
    const char* restraint_header;   // free-format
    const char* elastic_title;
    const char* elastic_header;     // free-format
    const char* load_case;
    const char* load_case_rule;
    const char* running_date;
    const char* running_time;
    const char* closing;
    // Displacement section
    const char* displacement_title;
    const char* node_header;
    const char* maximum_values;
    const char* direction_header;
    const char* value_header;
    const char* time_header;
    const char* nodes_header;
    // Stress section
    const char* stress_title;
    const char* element_header;
    const char* end_nodes_header;
    const char* max_stress_header;
    const char* min_stress_header;
    const char* maximum_maximorum;
    const char* minimum_minimorum;
    const char* first_last_header;
    const char* no_later_max;       // after " - " of a maximum row
    const char* no_later_min;       // after " - " of a minimum row: one blank more
    // Reaction sections
    const char* reaction_title;
    const char* support_node_header;
    const char* max_modulus_header;
    const char* min_modulus_header;
    const char* times_header;
    int min_modulus_column;
    int times_column;
    const char* max_projections_3;
    const char* min_projections_3;
    const char* max_projections_2;
    const char* min_projections_2;
};

const ReportCaptions& report_captions(ReportLanguage language);
