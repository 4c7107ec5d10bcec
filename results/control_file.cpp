#include "results/control_file.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>
#include <sys/stat.h>
#include <vector>

#include "results/fatal_error.h"
#include "results/free_format.h"
#include "results/shared_state.h"
#include "results/table_memory.h"

namespace {

void skip_integers(FreeFormatFile& file, int count)
{
    for (int i = 0; i < count; ++i) {
        int32_t unused = 0;
        read_integer_value(file, unused);
    }
}

void skip_reals(FreeFormatFile& file, int count)
{
    for (int i = 0; i < count; ++i) {
        float unused = 0;
        read_real_value(file, unused);
    }
}

void require_count(const FreeFormatFile& file, const char* name, int32_t value)
{
    if (value < 0)
        fatal_data_error(file.path, std::string(name) + " is " + std::to_string(value) +
                                        "; a count cannot be negative");
}

// The tables are indexed by these values: reject what they cannot hold.
void check_counts(const FreeFormatFile& file)
{
    const ControlData& c = control_data;
    if (c.ndof != 2 && c.ndof != 3)
        fatal_data_error(file.path, "ndof is " + std::to_string(c.ndof) +
                                        "; the number of directions must be 2 or 3");
    require_count(file, "nnodes", c.nnodes);
    require_count(file, "nrestr", c.nrestr);
    require_count(file, "nelast", c.nelast);
    require_count(file, "nelem", c.nelem);
    require_count(file, "maxinc", c.maxinc);
}

void read_counts(FreeFormatFile& file)
{
    ControlData& c = control_data;
    begin_group(file);
    read_integer_value(file, c.nnodes);
    read_integer_value(file, c.nrestr);
    read_integer_value(file, c.nelast);
    read_integer_value(file, c.nelem);
    read_integer_value(file, c.ndof);
    read_integer_value(file, c.maxinc);
    skip_integers(file, 2);
    end_group(file);
    check_counts(file);
}

// The restraint and elastic tables together take this much without a look
// at the result files; a short u01.unf then fails as a short file does.
constexpr int64_t unchecked_table_bytes = int64_t(64) << 10;

// The two nnodes x ndof tables are made before any result file is read, so
// nnodes must not be trusted for memory alone: beyond a small size, u01.unf
// must hold at least step 0 of every node, which a load reads in any case.
// Without u01.unf (the load's check of the input files reports it) there is
// nothing to measure against.
void check_nodes_against_displacements(const FreeFormatFile& file, const std::string& directory)
{
    const ControlData& c = control_data;
    const int64_t table_bytes = 2 * int64_t(c.nnodes) * int64_t(c.ndof) * 4;
    if (table_bytes <= unchecked_table_bytes)
        return;
    const std::string path = directory + "u01.unf";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT)
        return;
    if (!S_ISREG(info.st_mode))
        fatal_io_error(39, 1, path);  // what its open would give
    const int64_t record_bytes = 32 * int64_t(c.ndof);
    if (int64_t(info.st_size) / record_bytes < int64_t(c.nnodes))
        fatal_data_error(file.path, "nnodes is " + std::to_string(c.nnodes) + ", but u01.unf holds " +
                                        std::to_string(info.st_size) +
                                        " bytes, not even step 0 of that many nodes (" +
                                        std::to_string(record_bytes) + " bytes each)");
}

// Releases the table and creates it anew, nnodes x ndof entries, all zero.
template <typename T>
void create_table(std::vector<T>& table)
{
    std::vector<T>().swap(table);
    const std::size_t nodes = std::size_t(control_data.nnodes);
    const std::size_t directions = std::size_t(control_data.ndof);
    std::size_t entries = 0;
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(nodes, directions, &entries) ||
        __builtin_mul_overflow(entries, sizeof(T), &bytes) || entries > table.max_size())
        fatal_memory_error(179);
    bool allocated = true;
    try {
        reserve_table(table, entries);
        table.assign(entries, T(0));
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated)
        fatal_memory_error(41);
}

// The record's node number, which must name a node of the table.
int32_t read_record_node(FreeFormatFile& file, const char* kind, int32_t record)
{
    const std::string what = std::string(kind) + " record " + std::to_string(record);
    int32_t node = 0;
    if (!read_integer_value(file, node))
        fatal_data_error(file.path, what + " gives no node number");
    if (node < 1 || node > control_data.nnodes)
        fatal_data_error(file.path, what + " names node " + std::to_string(node) +
                                        ", outside 1.." + std::to_string(control_data.nnodes));
    return node;
}

std::size_t entry_index(int32_t node, int32_t direction)
{
    return std::size_t(direction - 1) * std::size_t(control_data.nnodes) + std::size_t(node - 1);
}

void read_restraint_records(FreeFormatFile& file)
{
    for (int32_t record = 1; record <= control_data.nrestr; ++record) {
        begin_group(file);
        const int32_t node = read_record_node(file, "restraint", record);
        for (int32_t j = 1; j <= control_data.ndof; ++j)
            read_integer_value(file, restraint_flags[entry_index(node, j)]);
        end_group(file);
    }
}

void read_elastic_records(FreeFormatFile& file)
{
    for (int32_t record = 1; record <= control_data.nelast; ++record) {
        begin_group(file);
        const int32_t node = read_record_node(file, "elastic-support", record);
        for (int32_t j = 1; j <= control_data.ndof; ++j)
            read_real_value(file, elastic_constants[entry_index(node, j)]);
        end_group(file);
    }
}

// Groups 4 to 6: load law, time step, step count and the dynamic-load
// parameters among values the program does not use.
void read_time_groups(FreeFormatFile& file)
{
    ControlData& c = control_data;
    begin_group(file);
    read_integer_value(file, c.load_law);
    read_real_value(file, c.dt);
    skip_reals(file, 1);
    skip_integers(file, 1);
    skip_reals(file, 1);
    skip_integers(file, 1);
    skip_reals(file, 1);
    end_group(file);

    begin_group(file);
    skip_integers(file, 1);
    skip_reals(file, 2);
    read_integer_value(file, c.nsteps);
    end_group(file);

    begin_group(file);
    skip_reals(file, 2);
    read_real_value(file, c.omega);
    read_real_value(file, c.phase);
    skip_integers(file, 1);
    end_group(file);
}

// Groups 7 to 10: read in their places with their types, not used.
void read_unused_groups(FreeFormatFile& file)
{
    for (int count : {9, 75, 75}) {
        begin_group(file);
        skip_reals(file, count);
        end_group(file);
    }
    begin_group(file);
    skip_reals(file, 5);
    skip_integers(file, 5);
    end_group(file);
}

// Groups 11 to 13: title-file path, unit names, language text.
void read_text_groups(FreeFormatFile& file)
{
    ControlData& c = control_data;
    read_text_value(file, c.title_file_path);
    read_text_line(file);
    read_text_line(file);
    read_text_value(file, c.length_unit);
    read_text_value(file, c.area_unit);
    read_text_value(file, c.force_unit);
    read_text_value(file, c.language_text);
}

} // namespace

void read_control_file(int unit, const std::string& directory)
{
    FreeFormatFile file;
    open_free_format_file(file, unit, directory + "comdin.dat");
    read_counts(file);
    check_nodes_against_displacements(file, directory);
    create_table(restraint_flags);
    read_restraint_records(file);
    create_table(elastic_constants);
    read_elastic_records(file);
    read_time_groups(file);
    read_unused_groups(file);
    read_text_groups(file);
    close_free_format_file(file);
}
