// Small models for the report tests: the shared tables are filled directly.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "report/save_report.h"
#include "results/shared_state.h"
#include "tests/support/temp_pattern.h"

namespace report_test {

// Must run before the other helpers: it resets control_data to its defaults and sizes every table
// they index from the counts given here.
inline void set_model(int32_t nnodes, int32_t nelem, int32_t ndof, int32_t maxinc)
{
    control_data = ControlData{};
    control_data.nnodes = nnodes;
    control_data.nelem = nelem;
    control_data.ndof = ndof;
    control_data.maxinc = maxinc;
    assign_fixed_text(control_data.length_unit, "m");
    assign_fixed_text(control_data.force_unit, "kN");
    assign_fixed_text(control_data.area_unit, "m2");
    // Both per-direction tables hold nnodes * ndof entries, so a model with no nodes gets empty
    // tables.
    restraint_flags.assign(std::size_t(nnodes) * std::size_t(ndof), 0);
    elastic_constants.assign(std::size_t(nnodes) * std::size_t(ndof), 0.0f);
    node_table.assign(std::size_t(nnodes), NodeExtremes{});
    element_table.assign(std::size_t(nelem), ElementExtremes{});
    support_table.clear();
    support_count = 0;
    assign_fixed_text(problem_title, "");
    load_case_number = 1;
}

inline void restrain(int32_t node, int32_t direction)
{
    // Direction-major layout with 1-based node and direction: in a two-node model, node 1 in
    // direction 1 is index 0, node 2 in direction 1 is index 1, and node 1 in direction 2 is index
    // 2.
    restraint_flags[std::size_t(direction - 1) * std::size_t(control_data.nnodes) + std::size_t(node - 1)] = 1;
}

inline void set_elastic(int32_t node, int32_t direction, float constant)
{
    // The same direction-major layout as restrain, with the elastic constants held as float.
    elastic_constants[std::size_t(direction - 1) * std::size_t(control_data.nnodes) + std::size_t(node - 1)] = constant;
}

inline void set_node(int32_t node, float x, float y, float z, float tx, float ty, float tz)
{
    NodeExtremes& n = node_table[std::size_t(node - 1)];
    n.extreme_displacement[0] = x;
    n.extreme_displacement[1] = y;
    n.extreme_displacement[2] = z;
    n.extreme_time[0] = tx;
    n.extreme_time[1] = ty;
    n.extreme_time[2] = tz;
}

inline void set_element(int32_t e, int32_t node1, int32_t node2, float max, float max_first, float max_last,
                        float min, float min_first, float min_last)
{
    // The aggregate order is both nodes, then max, min, then the max times and the min times,
    // which differs from the order of the parameters.
    element_table[std::size_t(e - 1)] = ElementExtremes{node1, node2, max, min, max_first, max_last, min_first, min_last};
}

inline void add_support(int32_t node, float max, float min, float max_time, float min_time,
                        float mx, float my, float mz, float nx, float ny, float nz)
{
    SupportExtremes s;
    s.node = node;
    s.max_reaction = max;
    s.min_reaction = min;
    s.max_time = max_time;
    s.min_time = min_time;
    s.max_components[0] = mx;
    s.max_components[1] = my;
    s.max_components[2] = mz;
    s.min_components[0] = nx;
    s.min_components[1] = ny;
    s.min_components[2] = nz;
    support_table.push_back(s);
    // support_count is kept equal to the table's size after every addition.
    support_count = int32_t(support_table.size());
}

// Month and day are set as written: a month of 12 shows as 12 in 31/12/2024.
inline LocalTime clock_at(int year, int month, int day, int hour, int minute, int second)
{
    LocalTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

inline std::string file_contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Read in binary, so each CR LF reaches the comparisons as written.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test runs in a fresh directory of its own, in UTC, so that the
// report path "save.dat" and every date it writes are the same everywhere.
class ReportDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        std::string pattern_text = temp_pattern("report_test_");
        char* pattern = pattern_text.data();
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        // Kept so that TearDown can leave the directory before removing it.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(directory);
    }
    void TearDown() override
    {
        // The working directory moves back first, so the test never stands inside the directory it
        // deletes.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(directory);
    }
    std::string directory;
    std::filesystem::path previous;
};

} // namespace report_test
