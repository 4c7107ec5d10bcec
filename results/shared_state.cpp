/*
 * Defines the shared load state, with its vectors and strings starting empty and its integers at
 * zero, and the routine that frees the three result tables.
 */
#include "results/shared_state.h"

ControlData control_data;
std::vector<int32_t> restraint_flags;
std::vector<float> elastic_constants;
std::vector<NodeExtremes> node_table;
std::vector<ElementExtremes> element_table;
std::vector<SupportExtremes> support_table;
int32_t support_count = 0;
int32_t loaded_flag = 0;
std::string working_directory;
FixedText<80> problem_title = make_fixed_text<80>("");
int32_t load_case_number = 0;
int32_t report_language_flag = 0;
std::string language_file_path;

// Leaves loaded_flag, control_data, support_count and the restraint and elastic tables as they
// are.
void discard_result_tables()
{
    // Swap with empties so the memory is really returned.
    std::vector<NodeExtremes>().swap(node_table);
    std::vector<ElementExtremes>().swap(element_table);
    std::vector<SupportExtremes>().swap(support_table);
}
