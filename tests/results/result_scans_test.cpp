// Node and element extremes on small hand-made files: signs and first times
// of displacements, first and last times of stresses, the step-0 and later
// stress items, single-precision step times, and the progress counts.
#include "tests/results/result_fixture.h"

#include <cmath>
#include <limits>

#include "results/result_loading.h"

namespace {

// Used to check that a comparison with NaN never moves an extreme.
const float nan_value = std::numeric_limits<float>::quiet_NaN();

class ResultScans : public ResultFilesTest {
public:
    ResultModel model;

    // nnodes nodes and nelem elements, no incidences, no supports, all values 0.
    void shape(int32_t nnodes, int32_t nelem, int32_t nsteps, float dt = 0.5f)
    {
        control_data.nnodes = nnodes;
        control_data.nelem = nelem;
        control_data.ndof = 2;
        control_data.maxinc = 1;
        control_data.nsteps = nsteps;
        control_data.dt = dt;
        control_data.nrestr = control_data.nelast = 0;
        clear_supports();
        model = ResultModel{};
        // Files always hold at least one step, so step 0 exists even when nsteps is 0 or negative.
        const std::size_t steps = std::size_t(std::max(nsteps, 1));
        // One empty slot per node, matching maxinc 1.
        model.incidences.assign(std::size_t(nnodes), {0});
        model.displacement.assign(std::size_t(nnodes), std::vector<std::array<float, 3>>(steps, {0, 0, 0}));
        model.amplitude.assign(std::size_t(nnodes), {0, 0, 0});
        model.end_nodes.assign(std::size_t(nelem), {1, 1});
        model.element.assign(std::size_t(nelem), std::vector<ElementRecord>(steps));
    }
    // The stress is item_4 at step 0 and item_6 later; the other item holds a decoy.
    void set_stress(int32_t e, int32_t k, float s)
    {
        // k must be below the number of steps written.
        ElementRecord& r = model.element[std::size_t(e - 1)][std::size_t(k)];
        (k == 0 ? r.item_4 : r.item_6) = s;
        (k == 0 ? r.item_6 : r.item_4) = 1000.0f;
    }
    void set_displacement(int32_t n, int32_t k, int32_t direction, float d)
    {
        model.displacement[std::size_t(n - 1)][std::size_t(k)][std::size_t(direction - 1)] = d;
    }
    std::vector<int64_t> load()
    {
        write_all(model);
        std::vector<int64_t> counts;
        read_result_files(dir, [&](int64_t c) { counts.push_back(c); });
        return counts;
    }
};

TEST_F(ResultScans, DisplacementKeepsSignAndFirstTimeOfLargestMagnitude)
{
    shape(2, 0, 5);
    set_displacement(1, 1, 1, -2.0f);  // -2 at step 1, +2 at step 3: -2 stays
    set_displacement(1, 3, 1, 2.0f);
    set_displacement(1, 2, 2, nan_value);  // a NaN never replaces
    set_displacement(1, 4, 2, 0.25f);
    set_displacement(2, 0, 1, nan_value);  // a NaN at step 0 stays
    set_displacement(2, 4, 1, 9.0f);
    set_displacement(2, 0, 2, -0.0f);      // equal magnitude later: the first stays
    set_displacement(2, 2, 2, 0.0f);
    load();
    const NodeExtremes& a = node_table[0];
    EXPECT_EQ(a.extreme_displacement[0], -2.0f);
    // Times are k * dt: step 1 gives 0.5 and step 4 gives 2.0.
    EXPECT_EQ(a.extreme_time[0], 0.5f);
    EXPECT_EQ(a.extreme_displacement[1], 0.25f);
    EXPECT_EQ(a.extreme_time[1], 2.0f);
    const NodeExtremes& b = node_table[1];
    EXPECT_TRUE(std::isnan(b.extreme_displacement[0]));
    EXPECT_EQ(b.extreme_time[0], 0.0f);
    // The -0.0 of step 0 is kept because the 0.0 of step 2 has equal magnitude.
    EXPECT_EQ(bits_of(b.extreme_displacement[1]), bits_of(-0.0f));
    EXPECT_EQ(b.extreme_time[1], 0.0f);
    // With ndof 2 the third direction is never read and stays 0.
    EXPECT_EQ(b.extreme_displacement[2], 0.0f);
}

TEST_F(ResultScans, StressExtremesWithFirstAndLastTimes)
{
    struct Case {
        const char* what;
        std::vector<float> stress;  // by step
        float max, max_first, max_last, min, min_first, min_last;
    };
    // In the first case the ties with the minimum 0 at steps 1, 3, 5 and 7 carry its last time to
    // 3.5, while the maximum's last time stays 2.0 from the tie at step 4, since reaching 7 at
    // step 6 moves only the first time.
    const Case cases[] = {
        {"5 at steps 2 and 4, then 7 at step 6", {0, 0, 5, 0, 5, 0, 7, 0}, 7, 3.0f, 2.0f, 0, 0, 3.5f},
        {"maximum at step 0 and again at step 3", {4, 1, 2, 4, 3}, 4, 0, 1.5f, 1, 0.5f, 0},
        {"NaN at step 0 stays", {nan_value, 1, -1, 2}, nan_value, 0, 0, nan_value, 0, 0},
        {"NaN later changes nothing", {1, nan_value, 1}, 1, 0, 1.0f, 1, 0, 1.0f},
        {"-0.0 and 0.0 are equal", {-0.0f, 0.0f}, -0.0f, 0, 0.5f, -0.0f, 0, 0.5f},
        {"one step", {3}, 3, 0, 0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets fresh files with as many steps as it has stresses.
        shape(1, 1, int32_t(c.stress.size()));
        for (std::size_t k = 0; k < c.stress.size(); ++k)
            set_stress(1, int32_t(k), c.stress[k]);
        load();
        const ElementExtremes& x = element_table[0];
        EXPECT_EQ(bits_of(x.max_stress), bits_of(c.max));
        EXPECT_EQ(x.max_time_first, c.max_first);
        EXPECT_EQ(x.max_time_last, c.max_last);
        EXPECT_EQ(bits_of(x.min_stress), bits_of(c.min));
        EXPECT_EQ(x.min_time_first, c.min_first);
        EXPECT_EQ(x.min_time_last, c.min_last);
    }
}

TEST_F(ResultScans, StepTimeIsTheSinglePrecisionProduct)
{
    shape(1, 1, 12, 0.1f);
    set_displacement(1, 9, 1, 5.0f);
    set_stress(1, 9, 5.0f);
    load();
    // The time is the single-precision product float(9) * 0.1f, which differs from the literal
    // 0.9f.
    EXPECT_EQ(bits_of(node_table[0].extreme_time[0]), bits_of(0.90000004f));
    EXPECT_NE(bits_of(node_table[0].extreme_time[0]), bits_of(0.9f));
    EXPECT_EQ(bits_of(element_table[0].max_time_first), bits_of(0.90000004f));
}

TEST_F(ResultScans, EndNodesAndIncidencesAsRead)
{
    shape(3, 2, 1);
    control_data.maxinc = 0;  // every record read and skipped whole
    // Incidence records of two, one and no entries; with maxinc 0 none of them reaches the table.
    model.incidences = {{1, 2}, {2}, {}};
    model.end_nodes = {{3, 1}, {7, 9}};
    load();
    EXPECT_TRUE(node_table[2].incident_elements.empty());
    EXPECT_EQ(element_table[1].node1, 7);
    EXPECT_EQ(element_table[1].node2, 9);
}

TEST_F(ResultScans, EmptyTablesStillOpenTheirFiles)
{
    // No nodes or elements: no progress calls and empty tables, yet both files must still exist.
    shape(0, 0, 3);
    EXPECT_TRUE(load().empty());
    EXPECT_TRUE(node_table.empty());
    EXPECT_TRUE(element_table.empty());
    for (const char* name : {"u01.unf", "el.unf"}) {
        SCOPED_TRACE(name);
        // Rewritten on each pass so that only the named file is missing.
        write_all(model);
        std::filesystem::remove(dir + name);
        EXPECT_THROW(read_result_files(dir, nullptr), FatalError);
    }
}

TEST_F(ResultScans, ProgressCountsEntityStepsAndEndsOnTheTotal)
{
    // 2 nodes, 3 elements, 2 support slots (one left over), 4 steps.
    shape(2, 3, 4);
    // Node 1 restrained takes one slot; nrestr 2 leaves a second, unused one.
    set_restraint(1, 2, 1);
    control_data.nrestr = 2;
    // The node pass adds nnodes = 2 per step, reaching 8 after 4 steps; the element and support
    // pass adds 3 elements + 2 slots = 5 per step, ending on (2 + 3 + 2) * 4 = 28.
    EXPECT_EQ(load(), (std::vector<int64_t>{2, 4, 6, 8, 13, 18, 23, 28}));

    // Many steps: a few thousand calls at most, ending on the total.
    shape(1, 1, 30000, 0.001f);
    const std::vector<int64_t> counts = load();
    // 60000 entity steps are reported in at most 2100 calls.
    EXPECT_LE(counts.size(), 2100u);
    EXPECT_EQ(counts.back(), 2 * 30000);
}

TEST_F(ResultScans, SmallBlocksGiveTheSameExtremes)
{
    shape(5, 7, 9);
    for (int32_t k = 0; k < 9; ++k) {
        // Modular formulas make values repeat across steps, so ties occur.
        for (int32_t n = 1; n <= 5; ++n)
            set_displacement(n, k, 2, float((n * 7 + k * 3) % 11) - 5.0f);
        for (int32_t e = 1; e <= 7; ++e)
            set_stress(e, k, float((e * 5 + k * 7) % 13) - 6.0f);
    }
    load();
    const std::vector<NodeExtremes> nodes = node_table;
    const std::vector<ElementExtremes> elements = element_table;
    // result_block_bytes keeps the last value set, so each load here uses the block size of its
    // pass.
    for (std::size_t block : {1u, 150u, 1000u}) {
        result_block_bytes = block;
        load();
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            EXPECT_EQ(node_table[n].extreme_displacement[1], nodes[n].extreme_displacement[1]);
            EXPECT_EQ(node_table[n].extreme_time[1], nodes[n].extreme_time[1]);
        }
        for (std::size_t e = 0; e < elements.size(); ++e) {
            EXPECT_EQ(element_table[e].max_stress, elements[e].max_stress);
            EXPECT_EQ(element_table[e].min_time_last, elements[e].min_time_last);
        }
    }
}

} // namespace
