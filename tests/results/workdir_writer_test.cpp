/*
 * Tests the writer that builds a result directory: the control file text, the byte layout of each
 * unformatted file read back at fixed offsets, the optional files and refused input, and the
 * synthetic generator's size and repeatability. A small hand-built model with a distinct value in
 * every slot is written and its bytes picked apart with int_at and float_at. A larger example
 * model goes through the program's own readers, and the global tables they fill are compared
 * against extremes recomputed here from the model. Each test writes into its own temporary
 * directory and removes it at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "results/control_file.h"
#include "results/result_loading.h"
#include "results/shared_state.h"
#include "tools/writer/workdir_writer.h"

namespace {

// Reads a whole file as bytes; a missing file gives an empty string, so a comparison against
// expected text fails instead of throwing.
std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads four bytes at offset in host byte order; offset + 4 must lie within bytes, which each test
// ensures by asserting the file size first.
int32_t int_at(const std::string& bytes, std::size_t offset)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

float float_at(const std::string& bytes, std::size_t offset)
{
    float v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// The process id in the name keeps concurrent runs apart, and remove_all clears whatever an
// interrupted earlier run left, so the returned path does not exist when the test writes to it.
std::string fresh_directory(const std::string& name)
{
    std::string dir = (std::filesystem::temp_directory_path() / ("workdir_writer_test_" + std::to_string(getpid()) + "_" + name)).string();
    std::filesystem::remove_all(dir);
    return dir;
}

// Three nodes, two elements, two directions, three steps; every stored value
// distinct, so a value read from a wrong offset shows.
WorkdirModel small_model()
{
    WorkdirModel m;
    WorkdirControl& c = m.control;
    c.nnodes = 3;
    c.nelem = 2;
    c.ndof = 2;
    c.maxinc = 2;
    c.nsteps = 3;
    c.dt = 0.1f;
    c.omega = 6.25f;
    c.phase = 0.5f;
    c.restraints = {RestraintRecord{1, {1, 0, 0}}};
    c.elastics = {ElasticRecord{3, {0.0f, 2500.5f, 0.0f}}};
    // size_model comes after the counts are set and before the per-step accessors below, which
    // write into the model's tables.
    size_model(m);
    m.title_comments = {"// first comment", "// second"};
    m.title = "Two-bar frame";
    // Node 3's list has three entries while maxinc is 2, so the test can see whether the writer
    // keeps a longer list whole.
    m.incidences = {{1, 0}, {1, 2}, {2, 0, 9}};  // node 3: one integer beyond maxinc
    m.node1 = {1, 2};
    m.node2 = {2, 3};
    // Displacement of step k, node n, direction i is 100k + 10n + i; step 2, node 3, direction 1
    // gives 231, so each value read back names its own place.
    for (int k = 0; k < 3; ++k) {
        for (int n = 1; n <= 3; ++n)
            for (int i = 1; i <= 2; ++i)
                displacement_at(m, k, n, i) = float(100 * k + 10 * n + i);
        for (int e = 1; e <= 2; ++e) {
            ElementStep& s = element_step_at(m, k, e);
            s.direction[0] = 0.5f + float(e);
            s.direction[1] = -0.25f * float(e);
            s.item_1 = -1.0f;
            s.axial_force = float(1000 * k + e);
            s.item_3 = 77;
            s.stress = float(k) - 0.5f * float(e);
        }
    }
    for (int n = 1; n <= 3; ++n)
        for (int j = 1; j <= 2; ++j)
            load_amplitude_at(m, n, j) = float(n) + 0.125f * float(j);
    return m;
}

}  // namespace

TEST(WorkdirWriter, ControlFileHoldsEveryGroupInItsPlace)
{
    // Supports are written as a node number and ndof = 2 values: restraint {1, 0, 0} becomes "1 1
    // 0", and the elastic record {0, 2500.5, 0} of node 3 becomes "3 0. 2500.5". Zero floats
    // appear as "0.", and "75*0." is list-directed repeat notation for 75 zeros.
    const std::string expected =
        "3 1 1 2 2 2 0 0\n"
        "1 1 0\n"
        "3 0. 2500.5\n"
        "1 0.1 0. 0 0. 0 0.\n"
        "0 0. 0. 3\n"
        "0. 0. 6.25 0.5 0\n"
        "0. 0. 0. 0. 0. 0. 0. 0. 0.\n"
        "75*0.\n"
        "75*0.\n"
        "0. 0. 0. 0. 0. 0 0 0 0 0\n"
        "title.dat\n-\n-\n"
        "m\nm2\nkN\n"
        "English\n";
    EXPECT_EQ(control_file_text(small_model().control), expected);
}

TEST(WorkdirWriter, SmallModelReadsBackAtTheRecordOffsets)
{
    const std::string dir = fresh_directory("small");
    const WorkdirModel model = small_model();
    write_workdir(dir, model);

    EXPECT_EQ(read_bytes(dir + "/comdin.dat"), control_file_text(model.control));
    EXPECT_EQ(read_bytes(dir + "/title.dat"), "// first comment\n// second\nTwo-bar frame\n");

    // nei.unf: framed records, each list whole.
    const std::string nei = read_bytes(dir + "/nei.unf");
    // Each nei.unf record is framed by its byte count before and after: nodes 1 and 2 hold two
    // integers (4 + 8 + 4 = 16 bytes each) and node 3 holds three (4 + 12 + 4 = 20), 52 in all.
    ASSERT_EQ(nei.size(), std::size_t(16 + 16 + 20));
    EXPECT_EQ(int_at(nei, 0), 8);
    EXPECT_EQ(int_at(nei, 4), 1);
    EXPECT_EQ(int_at(nei, 12), 8);
    EXPECT_EQ(int_at(nei, 16 + 8), 2);
    // Node 3's record starts at byte 32 with the count 12; the value 9 beyond maxinc sits at 32 +
    // 12, and the closing count at 32 + 16.
    EXPECT_EQ(int_at(nei, 32), 12);
    EXPECT_EQ(int_at(nei, 32 + 12), 9);
    EXPECT_EQ(int_at(nei, 32 + 16), 12);

    // elem0.unf: two end nodes and four floats per framed record.
    const std::string elem0 = read_bytes(dir + "/elem0.unf");
    // Each frame is 4 + 24 + 4 = 32 bytes; element 2's record at byte 32 has its end nodes 2 and 3
    // at 36 and 40, and its closing count at 60.
    ASSERT_EQ(elem0.size(), std::size_t(2 * 32));
    EXPECT_EQ(int_at(elem0, 0), 24);
    EXPECT_EQ(int_at(elem0, 32 + 4), 2);
    EXPECT_EQ(int_at(elem0, 32 + 8), 3);
    EXPECT_EQ(int_at(elem0, 32 + 28), 24);

    // u01.unf: record k*nnodes + m, 64 bytes.
    const std::string u01 = read_bytes(dir + "/u01.unf");
    // u01.unf and the files after it are unframed fixed-length records; only the first ndof floats
    // of each 64-byte record are checked.
    ASSERT_EQ(u01.size(), std::size_t(3 * 3 * 64));
    // For example, step 2, node 3, direction 2 is read at (2 * 3 + 2) * 64 + 4 = 516 and must hold
    // 232.
    for (int k = 0; k < 3; ++k)
        for (int n = 1; n <= 3; ++n)
            for (int i = 1; i <= 2; ++i)
                EXPECT_EQ(float_at(u01, std::size_t((k * 3 + n - 1) * 64 + 4 * (i - 1))), float(100 * k + 10 * n + i));

    // el.unf: record k*nelem + e, 144 bytes; the stress in item_4 and item_6.
    const std::string el = read_bytes(dir + "/el.unf");
    ASSERT_EQ(el.size(), std::size_t(3 * 2 * 144));
    for (int k = 0; k < 3; ++k)
        for (int e = 1; e <= 2; ++e) {
            // Offsets within a record: 0 and 4 the two direction values, 8 item_1, 12 the axial
            // force, 16 item_3 as an integer, 20 and 28 the stress.
            const std::size_t r = std::size_t((k * 2 + e - 1) * 144);
            EXPECT_EQ(float_at(el, r), 0.5f + float(e));
            EXPECT_EQ(float_at(el, r + 4), -0.25f * float(e));
            EXPECT_EQ(float_at(el, r + 8), -1.0f);
            EXPECT_EQ(float_at(el, r + 12), float(1000 * k + e));
            EXPECT_EQ(int_at(el, r + 16), 77);
            EXPECT_EQ(float_at(el, r + 20), float(k) - 0.5f * float(e));
            EXPECT_EQ(float_at(el, r + 28), float(k) - 0.5f * float(e));
        }

    // p.unf: record n, ndof unused floats, then the amplitudes.
    const std::string p = read_bytes(dir + "/p.unf");
    ASSERT_EQ(p.size(), std::size_t(3 * 64));
    // Node 2, amplitude 2 lies at 64 + 8 + 4 = 76 and holds 2.25; the 8 bytes skipped are the ndof
    // unused floats.
    for (int n = 1; n <= 3; ++n)
        for (int j = 1; j <= 2; ++j)
            EXPECT_EQ(float_at(p, std::size_t((n - 1) * 64 + 8 + 4 * (j - 1))), float(n) + 0.125f * float(j));
    std::filesystem::remove_all(dir);
}

TEST(WorkdirWriter, OptionalFilesAndErrors)
{
    const std::string dir = fresh_directory("optional");
    WorkdirModel model = small_model();
    // With both flags off the writer leaves out p.unf and title.dat, while the other result files
    // are still written.
    model.write_p_unf = false;
    model.write_title_file = false;
    write_workdir(dir, model);
    EXPECT_FALSE(std::filesystem::exists(dir + "/p.unf"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/title.dat"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/el.unf"));

    // A directory below a regular file cannot be made: the message names it.
    try {
        // comdin.dat was written by the call above, so this path runs through a regular file and
        // its directory cannot be made.
        write_workdir(dir + "/comdin.dat/sub", model);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(dir + "/comdin.dat/sub"), std::string::npos) << e.what();
    }
    // With one displacement fewer than the counts call for, write_workdir refuses the model with
    // runtime_error.
    model.displacements.pop_back();
    EXPECT_THROW(write_workdir(dir, model), std::runtime_error);
    std::filesystem::remove_all(dir);
}

TEST(WorkdirWriter, SyntheticDirectoryIsCompleteAndDeterministic)
{
    SyntheticSize size;
    size.nnodes = 40;
    size.nelem = 30;
    size.ndof = 3;
    size.nsteps = 5;
    size.maxinc = 4;
    size.support_every = 5;
    const std::string a = fresh_directory("synthetic_a"), b = fresh_directory("synthetic_b");
    // The returned count covers the five .unf files only, checked below against their sizes and
    // against synthetic_result_bytes.
    const int64_t bytes = write_synthetic_workdir(a, size);
    // A second directory from the same size must match the first byte for byte.
    write_synthetic_workdir(b, size);

    int64_t total = 0;
    for (const char* name : {"nei.unf", "elem0.unf", "u01.unf", "el.unf", "p.unf"}) {
        const std::string x = read_bytes(a + "/" + name);
        total += int64_t(x.size());
        EXPECT_EQ(x, read_bytes(b + "/" + name)) << name;
    }
    EXPECT_EQ(total, bytes);
    EXPECT_EQ(bytes, synthetic_result_bytes(size));
    // Records here are 96 and 160 bytes long, against 64 and 144 in the small model.
    EXPECT_EQ(std::filesystem::file_size(a + "/u01.unf"), std::uintmax_t(5 * 40 * 96));
    EXPECT_EQ(std::filesystem::file_size(a + "/el.unf"), std::uintmax_t(5 * 30 * 160));

    // Eight supports (nodes 5, 10, ..., 40), half of them elastic.
    const WorkdirControl c = synthetic_control(size);
    // support_every = 5 over 40 nodes puts supports at nodes 5, 10, ..., 40, eight in all.
    EXPECT_EQ(c.restraints.size() + c.elastics.size(), 8u);
    EXPECT_EQ(c.elastics.size(), 4u);

    // Every element record carries one stress in both stress places, and
    // every incident element number lies in 0..nelem.
    const std::string el = read_bytes(a + "/el.unf");
    // Offsets 24 and 32 lie 4 bytes beyond the small model's 20 and 28, the shift one more
    // direction float gives with ndof = 3.
    for (std::size_t r = 0; r < el.size(); r += 160)
        ASSERT_EQ(float_at(el, r + 12 + 12), float_at(el, r + 12 + 20)) << "record at byte " << r;
    const std::string nei = read_bytes(a + "/nei.unf");
    // Each of the 40 nei.unf records is framed around exactly maxinc integers: 4 + 16 + 4 = 24
    // bytes.
    ASSERT_EQ(nei.size(), std::size_t(40 * 24));
    for (std::size_t r = 0; r < nei.size(); r += 24) {
        ASSERT_EQ(int_at(nei, r), 16);
        for (std::size_t i = 0; i < 4; ++i) {
            const int32_t e = int_at(nei, r + 4 + 4 * i);
            // 0 is allowed, as in the small model, where it pads a node's list.
            ASSERT_TRUE(e >= 0 && e <= 30) << e;
        }
    }
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

// The example case through the program's own readers: every control value in
// its group, and the extremes an entity-by-entity walk over the model gives.
TEST(WorkdirWriter, ExampleFrameLoadsWithItsValues)
{
    const std::string dir = fresh_directory("example") + "/";
    const WorkdirModel m = example_frame_model();
    write_workdir(dir, m);
    // read_control_file fills the global control_data, read below through a reference.
    read_control_file(1, dir);
    const ControlData& c = control_data;
    EXPECT_EQ(c.nnodes, 30);
    EXPECT_EQ(c.nelem, 40);
    EXPECT_EQ(c.nrestr, 4);
    EXPECT_EQ(c.nelast, 2);
    EXPECT_EQ(c.ndof, 3);
    EXPECT_EQ(c.maxinc, 4);
    EXPECT_EQ(c.load_law, 1);
    EXPECT_EQ(c.dt, m.control.dt);
    EXPECT_EQ(c.nsteps, 200);
    EXPECT_EQ(c.omega, m.control.omega);
    EXPECT_EQ(c.phase, m.control.phase);
    EXPECT_EQ(trimmed_text(c.title_file_path), "title.dat");
    EXPECT_EQ(trimmed_text(c.length_unit), "m");
    EXPECT_EQ(trimmed_text(c.area_unit), "m2");
    EXPECT_EQ(trimmed_text(c.force_unit), "kN");
    EXPECT_EQ(trimmed_text(c.language_text), "English");
    EXPECT_EQ(restraint_flag(4, 3), 1);
    EXPECT_EQ(elastic_constant(6, 1), 12000.0f);
    EXPECT_EQ(elastic_constant(5, 1), 0.0f);

    // The callback is ignored; afterwards node_table, element_table and support_table hold what
    // the readers derived.
    read_result_files(dir, [](int64_t) {});
    ASSERT_EQ(node_table.size(), 30u);
    ASSERT_EQ(element_table.size(), 40u);
    for (int n = 1; n <= 30; ++n)
        for (int i = 1; i <= 3; ++i) {
            // The node extreme is the value of largest magnitude over all steps; a later step
            // replaces it only when strictly larger, so a tie keeps the earlier time, and an
            // extreme at step 0 has time 0.
            float u = m.displacements[std::size_t((n - 1) * 3 + i - 1)], t = 0;
            for (int k = 1; k < 200; ++k) {
                // Displacements are stored step by step: index (k * nnodes + n - 1) * ndof + i -
                // 1, with nnodes = 30 and ndof = 3.
                const float v = m.displacements[std::size_t((k * 30 + n - 1) * 3 + i - 1)];
                if (std::fabs(v) > std::fabs(u)) {
                    u = v;
                    t = float(k) * m.control.dt;
                }
            }
            EXPECT_EQ(node_table[std::size_t(n - 1)].extreme_displacement[i - 1], u) << n << " " << i;
            EXPECT_EQ(node_table[std::size_t(n - 1)].extreme_time[i - 1], t) << n << " " << i;
        }
    int recurring = 0;
    for (int e = 1; e <= 40; ++e) {
        // The element maximum is signed, unlike the node extremes: a strictly greater stress moves
        // first to that step's time, and a later step equal to the running maximum sets last.
        float smax = m.element_steps[std::size_t(e - 1)].stress, first = 0, last = 0;
        for (int k = 1; k < 200; ++k) {
            const float s = m.element_steps[std::size_t(k * 40 + e - 1)].stress;
            if (s > smax) {
                smax = s;
                first = float(k) * m.control.dt;
            } else if (s == smax) {
                last = float(k) * m.control.dt;
            }
        }
        const ElementExtremes& x = element_table[std::size_t(e - 1)];
        EXPECT_EQ(x.node1, m.node1[std::size_t(e - 1)]);
        EXPECT_EQ(x.max_stress, smax) << e;
        EXPECT_EQ(x.max_time_first, first) << e;
        EXPECT_EQ(x.max_time_last, last) << e;
        // Counts the elements whose last time comes after the first.
        recurring += last > first;
    }
    EXPECT_GT(recurring, 0);  // the example shows recurring extremes
    // The six base nodes are the supports, in node order.
    ASSERT_GE(support_table.size(), 6u);
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ(support_table[std::size_t(s)].node, s + 1);
    std::filesystem::remove_all(dir);
}
