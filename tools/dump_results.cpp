// dump_results DIR: loads a working directory through the load core and
// prints its control data and every node, element and support extreme, one
// line per entity, with floats written to round-trip exactly (%.9g).
#include <cstdio>
#include <string>

#include "results/control_file.h"
#include "results/load_texts.h"
#include "results/result_loading.h"
#include "results/shared_state.h"

namespace {

int directions() { return control_data.ndof == 3 ? 3 : 2; }

void print_floats(const char* label, const float* v, int n)
{
    std::printf(" %s", label);
    for (int i = 0; i < n; ++i)
        std::printf(" %.9g", double(v[i]));
}

void print_control()
{
    const ControlData& c = control_data;
    std::printf("control nnodes %d nrestr %d nelast %d nelem %d ndof %d maxinc %d load_law %d dt %.9g nsteps %d "
                "omega %.9g phase %.9g\n",
                c.nnodes, c.nrestr, c.nelast, c.nelem, c.ndof, c.maxinc, c.load_law, double(c.dt), c.nsteps,
                double(c.omega), double(c.phase));
    std::printf("texts title_file_path \"%s\" length_unit \"%s\" area_unit \"%s\" force_unit \"%s\" "
                "language_text \"%s\"\n",
                trimmed_text(c.title_file_path).c_str(), trimmed_text(c.length_unit).c_str(),
                trimmed_text(c.area_unit).c_str(), trimmed_text(c.force_unit).c_str(),
                trimmed_text(c.language_text).c_str());
    for (int32_t n = 1; n <= c.nnodes; ++n) {
        bool restrained = false, elastic = false;
        for (int j = 1; j <= c.ndof; ++j) {
            restrained = restrained || restraint_flag(n, j) != 0;
            elastic = elastic || !(elastic_constant(n, j) == 0.0f);
        }
        if (restrained) {
            std::printf("restraint %d flags", n);
            for (int j = 1; j <= c.ndof; ++j)
                std::printf(" %d", restraint_flag(n, j));
            std::printf("\n");
        }
        if (elastic) {
            std::printf("elastic %d constants", n);
            for (int j = 1; j <= c.ndof; ++j)
                std::printf(" %.9g", double(elastic_constant(n, j)));
            std::printf("\n");
        }
    }
}

void print_nodes()
{
    for (std::size_t m = 0; m < node_table.size(); ++m) {
        const NodeExtremes& n = node_table[m];
        std::printf("node %zu incident", m + 1);
        for (int32_t e : n.incident_elements)
            std::printf(" %d", e);
        print_floats("displacement", n.extreme_displacement, directions());
        print_floats("time", n.extreme_time, directions());
        std::printf("\n");
    }
}

void print_elements()
{
    for (std::size_t i = 0; i < element_table.size(); ++i) {
        const ElementExtremes& e = element_table[i];
        std::printf("element %zu nodes %d %d max %.9g first %.9g last %.9g min %.9g first %.9g last %.9g\n", i + 1,
                    e.node1, e.node2, double(e.max_stress), double(e.max_time_first), double(e.max_time_last),
                    double(e.min_stress), double(e.min_time_first), double(e.min_time_last));
    }
}

void print_supports()
{
    std::printf("support_count %d\n", support_count);
    for (std::size_t i = 0; i < support_table.size() && support_table[i].node != 0; ++i) {
        const SupportExtremes& s = support_table[i];
        std::printf("support %zu node %d max %.9g time %.9g", i + 1, s.node, double(s.max_reaction),
                    double(s.max_time));
        print_floats("components", s.max_components, 3);
        std::printf(" min %.9g time %.9g", double(s.min_reaction), double(s.min_time));
        print_floats("components", s.min_components, 3);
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
    print_control();
    print_nodes();
    print_elements();
    print_supports();
    return 0;
}
