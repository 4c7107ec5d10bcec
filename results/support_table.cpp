#include "results/support_table.h"

#include <algorithm>

#include "results/fatal_error.h"
#include "results/result_files.h"
#include "results/shared_state.h"

namespace {

// Index of entry (node, direction) in the nnodes x ndof tables, or -1 when it
// lies outside them.
int64_t table_index(int32_t node, int32_t direction, std::size_t table_size)
{
    if (node < 1 || node > control_data.nnodes)
        return -1;
    int64_t index = int64_t(direction - 1) * control_data.nnodes + (node - 1);
    return uint64_t(index) < table_size ? index : -1;
}

} // namespace

bool is_restrained_node(int32_t node)
{
    for (int32_t j = 1; j <= control_data.ndof; ++j) {
        int64_t i = table_index(node, j, restraint_flags.size());
        if (i >= 0 && restraint_flags[std::size_t(i)] != 0)
            return true;
    }
    return false;
}

bool is_elastic_node(int32_t node)
{
    for (int32_t j = 1; j <= control_data.ndof; ++j) {
        int64_t i = table_index(node, j, elastic_constants.size());
        if (i >= 0 && !(elastic_constants[std::size_t(i)] == 0.0f))
            return true;
    }
    return false;
}

void build_support_table(const std::string& directory)
{
    const int64_t count = int64_t(control_data.nrestr) + int64_t(control_data.nelast);
    if (count > INT32_MAX)
        fatal_memory_error(179);
    support_count = int32_t(count);
    const int32_t slots = std::max(support_count, 0);
    check_table_size(slots, int64_t(sizeof(SupportExtremes)));
    allocate_table([&] { std::vector<SupportExtremes>(std::size_t(slots)).swap(support_table); });
    int32_t next = 0;
    for (int32_t n = 1; n <= control_data.nnodes; ++n) {
        if (!is_restrained_node(n) && !is_elastic_node(n))
            continue;
        if (next == slots)
            fatal_data_error(directory + "comdin.dat",
                             "more support nodes than restraint and elastic-support records (" +
                                 std::to_string(slots) + ")");
        support_table[std::size_t(next++)].node = n;
    }
}

int32_t filled_support_slots()
{
    int32_t s = 0;
    while (s < int32_t(support_table.size()) && support_table[std::size_t(s)].node != 0)
        ++s;
    return s;
}
