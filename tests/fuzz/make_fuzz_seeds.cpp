// make_fuzz_seeds DIR: writes the seed corpora of the fuzz targets, one
// folder per target under DIR, from small working directories made with the
// working-directory writer. Nothing here is committed: scripts/fuzz.sh runs
// it before every fuzzing run.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/fuzz/workdir_container.h"
#include "tools/writer/workdir_writer.h"

namespace {

struct ChainSize {
    const char* name;
    int32_t ndof;
    int32_t nnodes;
    int32_t nsteps;
    int32_t maxinc;  // 2 slots are used; more stay empty
    int32_t load_law;
    bool write_p_unf;
    bool both_on_last;  // the last node restrained and elastic: a left-over slot
    bool constant_stress;  // every step equal: the "last" times recur
};

// A chain of nnodes nodes and nnodes-1 elements: element e joins nodes e and
// e+1. Node 1 is restrained, the last node on an elastic support; values are
// small, varied and repeat, so that extremes and ties both occur.
WorkdirModel chain_model(const ChainSize& s)
{
    WorkdirModel m;
    WorkdirControl& c = m.control;
    c.ndof = s.ndof;
    c.nnodes = s.nnodes;
    c.nelem = std::max(s.nnodes - 1, 0);
    c.nsteps = s.nsteps;
    c.maxinc = s.maxinc;
    c.load_law = s.load_law;
    c.dt = 0.1f;
    c.omega = 6.25f;
    c.phase = 0.5f;
    if (s.nnodes > 0) {
        RestraintRecord r;
        r.node = 1;
        for (int j = 0; j < s.ndof; ++j)
            r.flags[j] = 1;
        c.restraints.push_back(r);
        ElasticRecord e;
        e.node = s.nnodes;
        e.constants[0] = 1000.0f;
        c.elastics.push_back(e);
        if (s.both_on_last) {
            RestraintRecord last;
            last.node = s.nnodes;
            last.flags[1] = 1;
            c.restraints.push_back(last);
        }
    }
    size_model(m);
    m.write_p_unf = s.write_p_unf;
    for (int32_t e = 1; e <= c.nelem; ++e) {
        m.node1[std::size_t(e - 1)] = e;
        m.node2[std::size_t(e - 1)] = e + 1;
    }
    for (int32_t n = 1; n <= c.nnodes && c.maxinc >= 2; ++n) {
        std::vector<int32_t>& slots = m.incidences[std::size_t(n - 1)];
        slots[0] = n - 1 >= 1 ? n - 1 : 0;
        slots[1] = n <= c.nelem ? n : 0;
    }
    const int32_t steps = std::max(c.nsteps, 1);
    for (int32_t k = 0; k < steps; ++k) {
        for (int32_t n = 1; n <= c.nnodes; ++n)
            for (int32_t i = 1; i <= c.ndof; ++i)
                displacement_at(m, k, n, i) = float((k * 7 + n * 3 + i) % 11 - 5) * 0.001f;
        for (int32_t e = 1; e <= c.nelem; ++e) {
            ElementStep& x = element_step_at(m, k, e);
            x.direction[0] = 0.6f;
            x.direction[1] = 0.8f;
            x.axial_force = float((k + e) % 5 - 2) * 2.5f;
            x.stress = s.constant_stress ? 12.5f : float((k * 5 + e) % 9 - 4) * 10.0f;
        }
    }
    for (int32_t n = 1; n <= c.nnodes; ++n)
        for (int32_t j = 1; j <= c.ndof; ++j)
            load_amplitude_at(m, n, j) = 1.5f * float(j) + float(n);
    return m;
}

const ChainSize chain_sizes[] = {
    {"two_directions_sine", 2, 4, 4, 2, 1, true, false, false},
    {"three_directions_exponential", 3, 5, 3, 2, 2, true, false, false},
    {"one_step_no_load_no_p", 3, 3, 1, 2, 0, false, false, false},
    {"no_stored_steps", 2, 3, 0, 2, 1, true, false, false},
    {"other_law_left_over_slot", 2, 6, 6, 3, 3, true, true, false},
    {"recurring_stresses", 3, 3, 5, 2, 1, true, false, true},
    {"lone_node", 3, 1, 2, 0, 1, true, false, false},
};

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_seed(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + (folder / name).string());
}

// The model's files as the loader sees them, through the writer.
WorkdirFiles model_files(const WorkdirModel& m, const std::filesystem::path& scratch)
{
    std::filesystem::remove_all(scratch);
    write_workdir(scratch.string(), m);
    WorkdirFiles files;
    for (int i = 0; i < workdir_file_count; ++i) {
        const std::filesystem::path path = scratch / workdir_file_names[i];
        if (std::filesystem::exists(path))
            files.file[i] = read_bytes(path.string());
    }
    return files;
}

std::string framed_seed(uint8_t mode, uint8_t records, uint8_t size, uint8_t step, uint8_t block, const std::string& file)
{
    return std::string{char(mode), char(records), char(size), char(step), char(block)} + file;
}

// comdin.dat written the other ways the free format allows: commas, a group
// over several lines with tabs, repeat counts, null values, slashes, D and Q
// exponents, comments after the values, CR LF line ends.
const char* const free_format_texts[] = {
    "4, 2, 1, 3, 2, 2, 0, 0   counts\n"
    "1 1 1\n"
    "4,,1\n"
    "3 2.5E3 , 1.0D2\n"
    "1 0.01 0. 0 0. 0 0.\n"
    "0, 0., 0., 5\n"
    "0. 0. 6.25 0.5 /\n"
    "9*0.\n"
    "75*0.\n"
    "40*0. 35*\n"
    "5*0.,5*0\n"
    "title.dat\n-\n-\nm\nm2\nkN\nEnglish\n",

    "3\t1\n\t0 2\n  3 2 0 0\n"
    "\n"
    "2 1 -1 0\n"
    "1 0.5Q0 0. 0 0. 0 0.\n"
    "0 0. 0. 2.0\n"
    "0. 0. 1e1 -0.25 0\n"
    "9*0\n75*0\n75*0\n5*0 5*0\n"
    "/abs/title.dat\nunused\n\nmm\nmm2\nN\nRomanian\n",

    "2 0 0 1 2 1 0 0\r\n"
    "2 0.001 0. 0 0. 0 0.\r\n"
    "0 0. 0. 3\r\n"
    "0. 0. 0. 0. 0\r\n"
    "9*0.\r\n75*0.\r\n75*0.\r\n0. 0. 0. 0. 0. 0 0 0 0 0\r\n"
    "title.dat\r\n-\r\n-\r\nm\r\nm2\r\nkN\r\nEnglish",
};

void write_seeds(const std::filesystem::path& out)
{
    const std::filesystem::path scratch = out / "scratch";
    const std::filesystem::path control = out / "control_file_fuzz";
    const std::filesystem::path framed = out / "framed_record_fuzz";
    const std::filesystem::path load = out / "result_load_fuzz";
    int block = 0;
    for (const ChainSize& size : chain_sizes) {
        const WorkdirModel m = chain_model(size);
        WorkdirFiles files = model_files(m, scratch);
        write_seed(control, size.name, *files.file[0]);
        const uint8_t nnodes = uint8_t(m.control.nnodes), nelem = uint8_t(m.control.nelem);
        const uint8_t maxinc = uint8_t(m.control.maxinc);
        write_seed(framed, std::string(size.name) + "_nei", framed_seed(0, nnodes, maxinc, nelem, uint8_t(block), *files.file[1]));
        write_seed(framed, std::string(size.name) + "_elem0", framed_seed(1, nelem, 0, 0, uint8_t(block), *files.file[3]));
        write_seed(framed, std::string(size.name) + "_raw", framed_seed(2, 0, 8, 3, uint8_t(block), *files.file[1]));
        files.block_choice = uint8_t(block);
        write_seed(load, size.name, pack_workdir(files));
        block = (block + 3) % 8;
    }
    write_seed(control, "example_frame", control_file_text(example_frame_model().control));
    for (std::size_t i = 0; i < std::size(free_format_texts); ++i)
        write_seed(control, "free_format_" + std::to_string(i + 1), free_format_texts[i]);
    std::filesystem::remove_all(scratch);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
        return 2;
    }
    try {
        write_seeds(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
