// Support tests, the support table and the reactions on small hand-made
// files: slot signs, dynamic loads by law, own amplitudes, left-over slots,
// ties and NaNs of the modulus.
#include "tests/results/result_fixture.h"

#include <cmath>
#include <limits>

#include "results/result_loading.h"
#include "results/support_table.h"

namespace {

const float nan_value = std::numeric_limits<float>::quiet_NaN();

class SupportReactions : public ResultFilesTest {
public:
    ResultModel model;

    // Nodes with no incidences, elements with direction (3, 4, 0) and axial force 1 at every step.
    void shape(int32_t ndof, int32_t nnodes, int32_t nelem, int32_t maxinc, int32_t nsteps)
    {
        // dt 0.5, omega 1 and phase 0 make b(t) = sin(t) under law 1 and exp(t) under law 2.
        ControlData& c = control_data;
        c.ndof = ndof;
        c.nnodes = nnodes;
        c.nelem = nelem;
        c.maxinc = maxinc;
        c.nsteps = nsteps;
        c.dt = 0.5f;
        c.omega = 1.0f;
        c.phase = 0.0f;
        c.nrestr = c.nelast = 0;
        clear_supports();
        model = ResultModel{};
        model.ndof = ndof;
        const std::size_t steps = std::size_t(std::max(nsteps, 1));
        // Every slot starts empty, so reactions come only from slots a test fills.
        model.incidences.assign(std::size_t(nnodes), std::vector<int32_t>(std::size_t(maxinc), 0));
        model.displacement.assign(std::size_t(nnodes), std::vector<std::array<float, 3>>(steps, {0, 0, 0}));
        model.amplitude.assign(std::size_t(nnodes), {0, 0, 0});
        model.end_nodes.assign(std::size_t(nelem), {1, 1});
        // One element in an odd slot adds (3, 4) with modulus 5; in an even slot it subtracts it.
        ElementRecord r;
        r.direction[0] = 3;
        r.direction[1] = 4;
        r.axial_force = 1;
        model.element.assign(std::size_t(nelem), std::vector<ElementRecord>(steps, r));
    }
    std::vector<int64_t> load(bool with_p = true)
    {
        // with_p false writes no p.unf.
        write_all(model, with_p);
        std::vector<int64_t> counts;
        read_result_files(dir, [&](int64_t c) { counts.push_back(c); });
        return counts;
    }
};

TEST_F(SupportReactions, SupportTestsReadEveryDirection)
{
    shape(3, 4, 0, 0, 1);
    // A negative flag still restrains, and direction 3 is checked too.
    set_restraint(1, 3, -1);
    set_elastic(2, 2, nan_value);  // a NaN constant counts
    set_elastic(3, 1, -0.0f);      // -0.0 does not
    const struct {
        int32_t node;
        bool restrained, elastic;
    } cases[] = {{1, true, false}, {2, false, true}, {3, false, false}, {4, false, false}, {0, false, false}, {5, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(is_restrained_node(c.node), c.restrained) << c.node;
        EXPECT_EQ(is_elastic_node(c.node), c.elastic) << c.node;
    }
}

TEST_F(SupportReactions, SlotParityGivesTheSignAndEachLawItsDynamicLoad)
{
    // Node 1: slot 1 empty, element 7 in slot 2 (minus sign), elastic in X with amplitude (1, 0).
    // R(k) = (-3 - b(k), -4), b by law at t = 0, 0.5, 1.
    const struct {
        int32_t law;
        float b[3];
        int32_t max_step, min_step;
    } cases[] = {
        {0, {0, 0, 0}, 0, 0},
        {1, {std::sin(0.0f), std::sin(0.5f), std::sin(1.0f)}, 2, 0},
        {2, {std::exp(0.0f), std::exp(0.5f), std::exp(1.0f)}, 2, 0},
        {3, {0, 0, 0}, 0, 0},
    };
    // Laws 0 and 3 add nothing, so both extremes stay at step 0; under laws 1 and 2 b grows over t
    // = 0, 0.5, 1, so X is most negative and the modulus largest at step 2.
    for (const auto& c : cases) {
        SCOPED_TRACE("load law " + std::to_string(c.law));
        shape(2, 2, 7, 2, 3);
        control_data.load_law = c.law;
        model.incidences[0] = {0, 7};
        model.amplitude[0] = {1, 0, 0};
        set_elastic(1, 1, 2.0f);
        // One elastic node and nelast 1 give a single slot.
        control_data.nelast = 1;
        load();
        ASSERT_EQ(support_table.size(), 1u);
        const SupportExtremes& s = support_table[0];
        EXPECT_EQ(s.node, 1);
        const float max_x = -3.0f - c.b[c.max_step], min_x = -3.0f - c.b[c.min_step];
        EXPECT_EQ(s.max_components[0], max_x);
        EXPECT_EQ(s.max_components[1], -4.0f);
        EXPECT_EQ(s.max_components[2], 0.0f);
        EXPECT_EQ(s.min_components[0], min_x);
        EXPECT_EQ(s.max_reaction, std::sqrt(max_x * max_x + 16.0f));
        EXPECT_EQ(s.min_reaction, std::sqrt(min_x * min_x + 16.0f));
        EXPECT_EQ(s.max_time, 0.5f * float(c.max_step));
        EXPECT_EQ(s.min_time, 0.5f * float(c.min_step));
    }
}

TEST_F(SupportReactions, TwoElasticNodesUseTheirOwnAmplitudes)
{
    // exp(t * 0) = 1: each node's reaction is minus its own amplitude.
    shape(3, 3, 1, 1, 2);
    control_data.load_law = 2;
    // omega 0 makes b = exp(0) = 1 at every step.
    control_data.omega = 0.0f;
    set_elastic(1, 3, 1.0f);
    set_elastic(3, 1, 1.0f);
    control_data.nelast = 2;
    // Node 2 is not elastic, so its amplitude of 50 is never used; node 1 gives modulus 3 and node
    // 3 modulus 5.
    model.amplitude = {{1, 2, 2}, {50, 50, 50}, {0, 3, 4}};
    load();
    ASSERT_EQ(support_table.size(), 2u);
    EXPECT_EQ(support_table[0].node, 1);
    EXPECT_EQ(support_table[0].max_reaction, 3.0f);
    EXPECT_EQ(support_table[0].max_components[2], -2.0f);
    EXPECT_EQ(support_table[1].node, 3);
    EXPECT_EQ(support_table[1].min_reaction, 5.0f);
    EXPECT_EQ(support_table[1].min_components[1], -3.0f);
}

TEST_F(SupportReactions, NodeBothRestrainedAndElasticTakesOneSlot)
{
    shape(2, 3, 2, 2, 4);
    // Node 2 is restrained and elastic; nrestr + nelast gives 2 slots for one support node.
    set_restraint(2, 1, 1);
    set_elastic(2, 2, 4.0f);
    control_data.nrestr = 1;
    control_data.nelast = 1;
    // Elements 1 and 2 hold identical records, added from slot 1 and subtracted from slot 2.
    model.incidences[1] = {1, 2};
    const std::vector<int64_t> counts = load();
    EXPECT_EQ(support_count, 2);
    ASSERT_EQ(support_table.size(), 2u);
    EXPECT_EQ(support_table[0].node, 2);
    // Elements 1 and 2 cancel: every modulus is 0, kept from step 0.
    EXPECT_EQ(support_table[0].max_reaction, 0.0f);
    EXPECT_EQ(support_table[0].max_time, 0.0f);
    // The left-over slot keeps node 0 and zeros.
    EXPECT_EQ(support_table[1].node, 0);
    EXPECT_EQ(support_table[1].max_reaction, 0.0f);
    // 3 nodes, 2 elements and 2 slots, each counted over 4 steps.
    EXPECT_EQ(counts.back(), int64_t(3 + 2 + 2) * 4);
}

TEST_F(SupportReactions, NoSupportRecordsNoSlotsNoPUnf)
{
    shape(2, 3, 2, 1, 4);
    control_data.load_law = 1;
    // No support node and no slots, so p.unf is not needed even under law 1.
    const std::vector<int64_t> counts = load(false);
    EXPECT_TRUE(support_table.empty());
    EXPECT_EQ(support_count, 0);
    EXPECT_EQ(counts.back(), int64_t(3 + 2) * 4);
}

TEST_F(SupportReactions, EqualOrNaNModulusLaterChangesNothing)
{
    const struct {
        const char* what;
        std::vector<float> axial;  // by step; direction (3, 4): modulus 5 x |axial|
        float max, min, max_time, min_time;
    } cases[] = {
        {"equal moduli keep the first step", {1, -1, 2, -2, 1}, 10, 5, 1.0f, 0},
        {"NaN at step 0 stays", {nan_value, 1, 2}, nan_value, nan_value, 0, 0},
        {"NaN later is passed over", {1, nan_value, 0}, 5, 0, 0, 1.0f},
        {"one step keeps step 0", {2}, 10, 10, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shape(2, 1, 1, 1, int32_t(c.axial.size()));
        set_restraint(1, 1, 1);
        control_data.nrestr = 1;
        model.incidences[0] = {1};
        for (std::size_t k = 0; k < c.axial.size(); ++k)
            model.element[0][k].axial_force = c.axial[k];
        const std::vector<int64_t> counts = load();
        const SupportExtremes& s = support_table[0];
        EXPECT_EQ(bits_of(s.max_reaction), bits_of(c.max));
        EXPECT_EQ(bits_of(s.min_reaction), bits_of(c.min));
        EXPECT_EQ(s.max_time, c.max_time);
        EXPECT_EQ(s.min_time, c.min_time);
        // One node, one element and one slot each add a count per step.
        EXPECT_EQ(counts.back(), int64_t(1 + 1 + 1) * int64_t(c.axial.size()));
    }
}

TEST_F(SupportReactions, ReactionsWithBlocksSmallerThanAStep)
{
    // 40 elements, blocks of one record: the forces of a step arrive in many chunks.
    shape(3, 2, 40, 3, 3);
    set_restraint(2, 2, 1);
    control_data.nrestr = 1;
    // Node 2's slots name elements spread far apart in each step's records.
    model.incidences[1] = {40, 1, 23};
    for (int32_t k = 0; k < 3; ++k)
        model.element[22][std::size_t(k)].axial_force = float(k + 1);
    load();
    const SupportExtremes expected = support_table[0];
    // One-byte blocks split every record, so the reaction must come out the same from pieces.
    result_block_bytes = 1;
    load();
    EXPECT_EQ(support_table[0].max_reaction, expected.max_reaction);
    EXPECT_EQ(support_table[0].max_components[0], expected.max_components[0]);
    // Slots 1 and 3 add, slot 2 subtracts: (1 - 1 + 3) x 5 at step 2.
    EXPECT_EQ(expected.max_reaction, 15.0f);
    EXPECT_EQ(expected.max_time, 1.0f);
}

} // namespace
