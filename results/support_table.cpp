#include "results/support_table.h"

#include <algorithm>

#include "results/fatal_error.h"
#include "results/result_files.h"
#include "results/shared_state.h"

namespace {

// Whether some entry (node, direction 1..ndof) of an nnodes x ndof table is
// `set`; entries outside the table count as not set. The entries of a node
// lie nnodes apart, so the first one past the table ends the search.
template <class T, class Set>
bool any_direction(const std::vector<T>& table, int32_t node, Set set)
{
    if (node < 1 || node > control_data.nnodes)
        return false;
    const std::size_t stride = std::size_t(control_data.nnodes);
    std::size_t i = std::size_t(node - 1);
    for (int32_t j = 1; j <= control_data.ndof && i < table.size(); ++j, i += stride)
        if (set(table[i]))
            return true;
    return false;
}

} // namespace

bool is_restrained_node(int32_t node)
{
    return any_direction(restraint_flags, node, [](int32_t flag) { return flag != 0; });
}

bool is_elastic_node(int32_t node)
{
    return any_direction(elastic_constants, node, [](float k) { return !(k == 0.0f); });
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
