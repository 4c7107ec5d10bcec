// dump_results DIR: loads a working directory through the load core and
// prints the node, element and support tables, one line per entity in
// ascending order, floats written to round-trip exactly (%.9g):
//   node <m> <U1> <U2> <U3> <T1> <T2> <T3>
//   element <e> <node1> <node2> <max> <min> <max_first> <max_last> <min_first> <min_last>
//   support <n> <max_r> <min_r> <maxX> <maxY> <maxZ> <minX> <minY> <minZ> <max_time> <min_time>
// A fatal I/O error prints its message on standard error and exits with 1.
#include <cstdio>
#include <string>

#include "results/control_file.h"
#include "results/load_texts.h"
#include "results/result_loading.h"
#include "results/shared_state.h"

namespace {

// Others read this output: the line forms below are fixed.
void print_float(float v) { std::printf(" %.9g", double(v)); }

void print_nodes()
{
    for (std::size_t m = 0; m < node_table.size(); ++m) {
        const NodeExtremes& n = node_table[m];
        std::printf("node %zu", m + 1);
        // The third direction reads 0 for a two-direction model.
        const int directions = control_data.ndof == 3 ? 3 : 2;
        for (int i = 0; i < 3; ++i)
            print_float(i < directions ? n.extreme_displacement[i] : 0.0f);
        for (int i = 0; i < 3; ++i)
            print_float(i < directions ? n.extreme_time[i] : 0.0f);
        std::printf("\n");
    }
}

void print_elements()
{
    for (std::size_t i = 0; i < element_table.size(); ++i) {
        const ElementExtremes& e = element_table[i];
        std::printf("element %zu %d %d", i + 1, e.node1, e.node2);
        for (float v : {e.max_stress, e.min_stress, e.max_time_first, e.max_time_last, e.min_time_first,
                        e.min_time_last})
            print_float(v);
        std::printf("\n");
    }
}

void print_supports()
{
    // Slots up to the first left-over one.
    for (std::size_t i = 0; i < support_table.size() && support_table[i].node != 0; ++i) {
        const SupportExtremes& s = support_table[i];
        std::printf("support %d", s.node);
        print_float(s.max_reaction);
        print_float(s.min_reaction);
        for (float v : s.max_components)
            print_float(v);
        for (float v : s.min_components)
            print_float(v);
        print_float(s.max_time);
        print_float(s.min_time);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dump_results WORKING_DIRECTORY\n");
        return 2;
    }
    std::string dir = argv[1];
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    int32_t missing = 0;
    const std::string list = check_input_files(dir, missing);
    if (missing > 0) {
        std::string names = list;
        for (char& ch : names)
            if (ch == '\r')
                ch = ' ';
        std::fprintf(stderr, "dump_results: missing in %s:%s\n", dir.c_str(), names.c_str());
        return 1;
    }
    read_control_file(1, dir);
    read_result_files(dir, [](int64_t) {});
    print_nodes();
    print_elements();
    print_supports();
    return 0;
}
