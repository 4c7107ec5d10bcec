// The one-pass scans against a plain entity-by-entity reading of the same
// files (every record reached by its number, entity after entity), on random
// data full of ties, NaNs and signed zeros: every table value must agree bit
// for bit, and the progress must end on the same count.
#include "tests/results/result_fixture.h"

#include <cmath>
#include <limits>
#include <random>

#include "results/result_loading.h"
#include "results/support_table.h"

namespace {

// ---- the reference: literal order, one read per record ----

std::string read_bytes_at(const std::string& path, int64_t offset, std::size_t n)
{
    // Opens the file afresh on every call, so each record is reached by its own seek; a short read
    // fails the test with path and offset but still returns n bytes, zero past what was read.
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    std::string bytes(n, '\0');
    in.read(bytes.data(), std::streamsize(n));
    EXPECT_EQ(std::size_t(in.gcount()), n) << path << " at " << offset;
    return bytes;
}

// Copies the 4 bytes at offset into a float, so any bit pattern, NaN or -0.0 included, comes back
// unchanged; offset + 4 must not pass the end of bytes.
float float_at(const std::string& bytes, std::size_t offset)
{
    float f;
    std::memcpy(&f, bytes.data() + offset, 4);
    return f;
}

// Extremes of one support slot as the reference finds them; node 0 marks a slot no support node
// took, and every value stays 0 until a reaction is stored.
struct RefSupport {
    int32_t node = 0;
    float max_r = 0, min_r = 0, max_c[3] = {0, 0, 0}, min_c[3] = {0, 0, 0}, max_t = 0, min_t = 0;
};

// Everything the reference derives, kept apart from the tables under test; progress gets one count
// per node, then per element, then per support slot.
struct Reference {
    std::vector<std::vector<int32_t>> incidences;
    std::vector<NodeExtremes> nodes;
    std::vector<ElementExtremes> elements;
    std::vector<RefSupport> supports;
    std::vector<int64_t> progress;
};

// Step time is the single-precision product float(k) * dt, the value the tables must hold; step 9
// with dt 0.1f gives 0.90000004f, not 0.9f.
float time_of(int32_t k) { return float(k) * control_data.dt; }

void ref_read_incidences(const std::string& dir, Reference& ref)
{
    const ControlData& c = control_data;
    // Each record here starts with a 4-byte byte count followed by the node's incidence slots;
    // only the first maxinc entries are kept.
    std::ifstream in(dir + "nei.unf", std::ios::binary);
    for (int32_t m = 1; m <= c.nnodes; ++m) {
        int32_t count = 0;
        in.read(reinterpret_cast<char*>(&count), 4);
        std::vector<int32_t> slots(std::size_t(c.maxinc));
        in.read(reinterpret_cast<char*>(slots.data()), 4 * c.maxinc);
        // Skips what the record holds past the maxinc slots plus the 4 bytes after the record,
        // landing on the next node's count; with maxinc 0 the whole record is skipped.
        in.seekg(count - 4 * c.maxinc + 4, std::ios::cur);
        ref.incidences.push_back(slots);
    }
}

void ref_scan_nodes(const std::string& dir, Reference& ref)
{
    const ControlData& c = control_data;
    // Each u01.unf record is 32 * ndof bytes, of which only the first 4 * ndof, one float per
    // direction, are read; records are stored step by step, nnodes per step.
    const int64_t rec = 32 * c.ndof;
    ref.nodes.resize(std::size_t(c.nnodes));
    for (int32_t m = 1; m <= c.nnodes; ++m) {
        // Step 0 seeds the extremes, each with time 0.
        std::string r = read_bytes_at(dir + "u01.unf", (m - 1) * rec, std::size_t(4 * c.ndof));
        float U[3] = {0, 0, 0}, T[3] = {0, 0, 0};
        for (int32_t i = 0; i < c.ndof; ++i)
            U[i] = float_at(r, std::size_t(4 * i));
        // With nsteps 1 or less there are no later steps and the step-0 values stand.
        for (int32_t k = 1; k <= c.nsteps - 1; ++k) {
            float t = time_of(k);
            // Node m at step k is record k * nnodes + m - 1; with ndof 2 and nnodes 3, node 2 at
            // step 1 starts at byte (3 + 1) * 64 = 256.
            r = read_bytes_at(dir + "u01.unf", (int64_t(k) * c.nnodes + m - 1) * rec, std::size_t(4 * c.ndof));
            for (int32_t i = 0; i < c.ndof; ++i) {
                float d = float_at(r, std::size_t(4 * i));
                // Only a strictly larger magnitude replaces, so ties keep the earlier step and its
                // sign, a later NaN never replaces, and a NaN from step 0 is never replaced since
                // every comparison with it is false.
                if (std::fabs(d) > std::fabs(U[i])) {
                    U[i] = d;
                    T[i] = t;
                }
            }
        }
        // Directions at or past ndof stay 0.
        for (int32_t i = 0; i < 3; ++i) {
            ref.nodes[std::size_t(m - 1)].extreme_displacement[i] = U[i];
            ref.nodes[std::size_t(m - 1)].extreme_time[i] = T[i];
        }
        // After node m, m * nsteps node steps are counted, so the node part ends on nnodes *
        // nsteps.
        ref.progress.push_back(int64_t(m) * c.nsteps);
    }
}

void ref_scan_elements(const std::string& dir, Reference& ref)
{
    const ControlData& c = control_data;
    // Records of el.unf are 16 * ndof + 112 bytes; only the first 4 * ndof + 28 are read, which
    // reach every item the reference uses.
    const int64_t rec = 16 * c.ndof + 112;
    const std::size_t front = std::size_t(4 * c.ndof + 28);
    ref.elements.resize(std::size_t(c.nelem));
    // elem0.unf holds one record per element: a byte count, the two end nodes, then the rest,
    // which the seek passes over together with the 4 trailing bytes.
    std::ifstream in(dir + "elem0.unf", std::ios::binary);
    for (int32_t e = 1; e <= c.nelem; ++e) {
        int32_t count = 0, n1 = 0, n2 = 0;
        in.read(reinterpret_cast<char*>(&count), 4);
        in.read(reinterpret_cast<char*>(&n1), 4);
        in.read(reinterpret_cast<char*>(&n2), 4);
        in.seekg(count - 8 + 4, std::ios::cur);
        ref.elements[std::size_t(e - 1)].node1 = n1;
        ref.elements[std::size_t(e - 1)].node2 = n2;
    }
    for (int32_t e = 1; e <= c.nelem; ++e) {
        // Element e at step k is record k * nelem + e - 1, the same step-major layout as the
        // displacements.
        std::string r = read_bytes_at(dir + "el.unf", (e - 1) * rec, front);
        // The stress is read at offset 4 * ndof + 12 at step 0 but at 4 * ndof + 20 at later
        // steps; both extremes start from the step-0 value with time 0.
        float smax = float_at(r, std::size_t(4 * c.ndof + 12)), smin = smax;
        float max_first = 0, max_last = 0, min_first = 0, min_last = 0;
        for (int32_t k = 1; k <= c.nsteps - 1; ++k) {
            float t = time_of(k);
            r = read_bytes_at(dir + "el.unf", (int64_t(k) * c.nelem + e - 1) * rec, front);
            float s = float_at(r, std::size_t(4 * c.ndof + 20));
            // A strictly smaller value moves the minimum and its first time; an equal one moves
            // only the last time, which is not reset when the minimum moves. A NaN fails both
            // tests and changes nothing.
            if (s < smin) {
                smin = s;
                min_first = t;
            } else if (s == smin) {
                min_last = t;
            }
            // With stresses 0, 0, 5, 0, 5, 0, 7, 0 and dt 0.5 the maximum ends 7 with first time
            // 3.0 but last time 2.0, left by the tie of step 4 with the earlier 5.
            if (s > smax) {
                smax = s;
                max_first = t;
            } else if (s == smax) {
                max_last = t;
            }
        }
        ElementExtremes& x = ref.elements[std::size_t(e - 1)];
        x.max_stress = smax;
        x.min_stress = smin;
        x.max_time_first = max_first;
        x.max_time_last = max_last;
        x.min_time_first = min_first;
        x.min_time_last = min_last;
        // Element counts continue after the nodes: element e ends on (nnodes + e) * nsteps.
        ref.progress.push_back((int64_t(c.nnodes) + e) * c.nsteps);
    }
}

// Restraint flags are stored direction by direction, nnodes per direction, so direction j of node
// n is at j * nnodes + n - 1; any nonzero flag, negative ones included, restrains the node.
bool ref_restrained(int32_t n)
{
    for (int32_t j = 0; j < control_data.ndof; ++j)
        if (restraint_flags[std::size_t(j * control_data.nnodes + n - 1)] != 0)
            return true;
    return false;
}

// Same layout as the restraint flags; comparing with 0.0f makes a NaN constant count as elastic
// and -0.0 not.
bool ref_elastic(int32_t n)
{
    for (int32_t j = 0; j < control_data.ndof; ++j)
        if (elastic_constants[std::size_t(j * control_data.nnodes + n - 1)] != 0.0f)
            return true;
    return false;
}

// Sums the pull of every element in the node's incidence slots at one step, then takes away the
// dynamic load of an elastic node, leaving the components in R and their modulus in r; the order
// of float operations is fixed so results can match bit for bit.
void ref_reaction(const std::string& dir, const Reference& ref, int32_t n, int32_t step, const float* amp,
                  float R[3], float& r)
{
    const ControlData& c = control_data;
    const int64_t rec = 16 * c.ndof + 112;
    R[0] = R[1] = R[2] = 0.0f;
    for (int32_t i = 1; i <= c.maxinc; ++i) {
        int32_t e = ref.incidences[std::size_t(n - 1)][std::size_t(i - 1)];
        // Slot entry 0 is an empty slot.
        if (e == 0)
            continue;
        // Odd slots add the element force, even slots subtract it.
        float sign = i % 2 == 1 ? 1.0f : -1.0f;
        // Element e at this step is record nelem * step + e - 1, read from its start.
        std::string rb = read_bytes_at(dir + "el.unf", (int64_t(e) + int64_t(c.nelem) * step - 1) * rec,
                                       std::size_t(4 * c.ndof + 28));
        float axial = float_at(rb, std::size_t(4 * c.ndof + 4));
        // Each component adds direction[j] * (sign * axial), with the axial force read at offset 4
        // * ndof + 4; components at or past ndof stay 0.
        for (int32_t j = 0; j < c.ndof; ++j)
            R[j] = R[j] + float_at(rb, std::size_t(4 * j)) * (sign * axial);
    }
    // Only load laws 1 (sine) and 2 (exponential) give a dynamic load, and only for elastic nodes;
    // b times the amplitude is subtracted per direction.
    if (ref_elastic(n) && c.load_law > 0 && (c.load_law == 1 || c.load_law == 2)) {
        float t = time_of(step);
        float b = c.load_law == 1 ? sinf(t * c.omega + c.phase) : expf(t * c.omega);
        for (int32_t j = 0; j < c.ndof; ++j) {
            float dyn = b * amp[j];
            R[j] = R[j] - dyn;
        }
    }
    // Squares are summed in direction order before the single square root.
    float sum = 0.0f;
    for (int32_t j = 0; j < c.ndof; ++j)
        sum = sum + R[j] * R[j];
    r = sqrtf(sum);
}

// Support slots number nrestr + nelast, none if negative; they are filled in ascending node order
// with each restrained or elastic node, a node that is both taking one slot, and the rest keep
// node 0.
void ref_supports(const std::string& dir, Reference& ref)
{
    const ControlData& c = control_data;
    const int32_t count = c.nrestr + c.nelast;
    ref.supports.assign(std::size_t(std::max(count, 0)), RefSupport{});
    std::size_t next = 0;
    for (int32_t n = 1; n <= c.nnodes; ++n)
        if (ref_restrained(n) || ref_elastic(n))
            ref.supports[next++].node = n;
    // Amplitudes are per slot and stay 0 for nodes that are not elastic or when load_law is not
    // positive; only then is p.unf left unread.
    std::vector<std::array<float, 3>> amp(ref.supports.size(), {0, 0, 0});
    // Stops at the first slot without a node, since filled slots come first.
    for (std::size_t s = 0; s < ref.supports.size() && ref.supports[s].node != 0; ++s) {
        const int32_t n = ref.supports[s].node;
        if (ref_elastic(n) && c.load_law > 0) {
            // p.unf holds one 32 * ndof-byte record per node; the amplitude is its second group of
            // ndof floats, at offset 4 * (ndof + j).
            std::string rb = read_bytes_at(dir + "p.unf", (n - 1) * 32 * c.ndof, std::size_t(8 * c.ndof));
            for (int32_t j = 0; j < c.ndof; ++j)
                amp[s][std::size_t(j)] = float_at(rb, std::size_t(4 * (c.ndof + j)));
        }
        RefSupport& x = ref.supports[s];
        float R[3], r;
        // Step 0 seeds both extremes with the same reaction; their times stay 0.
        ref_reaction(dir, ref, n, 0, amp[s].data(), R, r);
        x.max_r = x.min_r = r;
        std::copy(R, R + 3, x.max_c);
        std::copy(R, R + 3, x.min_c);
    }
    for (int32_t s = 1; s <= count; ++s) {
        RefSupport& x = ref.supports[std::size_t(s - 1)];
        for (int32_t k = 1; k <= c.nsteps - 1; ++k) {
            float t = time_of(k);
            // A left-over slot computes nothing and keeps its zeros, but its progress count is
            // still pushed.
            if (x.node == 0)
                break;
            float R[3], r;
            ref_reaction(dir, ref, x.node, k, amp[std::size_t(s - 1)].data(), R, r);
            // Strict comparisons: an equal modulus keeps the earlier step, a later NaN is passed
            // over, and a NaN from step 0 stays.
            if (r > x.max_r) {
                x.max_r = r;
                std::copy(R, R + 3, x.max_c);
                x.max_t = t;
            }
            if (r < x.min_r) {
                x.min_r = r;
                std::copy(R, R + 3, x.min_c);
                x.min_t = t;
            }
        }
        // Every slot, used or not, adds nsteps, so progress ends on (nnodes + nelem + count) *
        // nsteps.
        ref.progress.push_back((int64_t(c.nnodes) + c.nelem + s) * c.nsteps);
    }
}

// ---- random models ----

struct Random {
    std::mt19937 engine;
    explicit Random(uint32_t seed) : engine(seed) {}
    // n must be positive; the result lies in 0 .. n - 1.
    int32_t below(int32_t n) { return int32_t(engine() % uint32_t(n)); }
    float value()
    {
        // Half the values come from this pool so that ties, signed zeros and NaNs turn up often;
        // the rest are uniform in [-10, 10).
        static const float pool[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, -2.5f, std::numeric_limits<float>::quiet_NaN(),
                                     7.0f, -7.0f, 1e-3f};
        if (below(2) == 0)
            return pool[below(10)];
        return std::uniform_real_distribution<float>(-10.0f, 10.0f)(engine);
    }
};

ResultModel random_model(Random& rnd, int32_t steps_in_files)
{
    const ControlData& c = control_data;
    ResultModel m;
    m.ndof = c.ndof;
    for (int32_t n = 0; n < c.nnodes; ++n) {
        std::vector<int32_t> ints;
        // Each incidence record gets up to two extra entries of 999999 past the maxinc slots,
        // which the readers must skip.
        const int32_t length = c.maxinc + rnd.below(3);
        for (int32_t i = 0; i < length; ++i)
            ints.push_back(i >= c.maxinc ? 999999 : (rnd.below(3) == 0 || c.nelem == 0 ? 0 : 1 + rnd.below(c.nelem)));
        m.incidences.push_back(ints);
        std::vector<std::array<float, 3>> steps;
        for (int32_t k = 0; k < steps_in_files; ++k)
            steps.push_back({rnd.value(), rnd.value(), rnd.value()});
        m.displacement.push_back(steps);
        m.amplitude.push_back({rnd.value(), rnd.value(), rnd.value()});
    }
    for (int32_t e = 0; e < c.nelem; ++e) {
        // End nodes come from 1 .. 9 regardless of nnodes; they are only read back and compared.
        m.end_nodes.push_back({1 + rnd.below(9), 1 + rnd.below(9)});
        std::vector<ElementRecord> steps;
        for (int32_t k = 0; k < steps_in_files; ++k) {
            ElementRecord r;
            for (float& d : r.direction)
                d = rnd.value();
            r.item_1 = rnd.value();
            r.axial_force = rnd.value();
            r.item_3 = rnd.below(100);
            r.item_4 = rnd.value();
            r.item_5 = rnd.value();
            r.item_6 = rnd.value();
            r.item_7 = rnd.value();
            steps.push_back(r);
        }
        m.element.push_back(steps);
    }
    return m;
}

class ReferenceOrder : public ResultFilesTest {
protected:
    // Restrains each direction with chance 1/4 using flag 1 or -3, and gives every direction an
    // elastic constant from a pool where NaN counts as elastic and -0.0 does not.
    void random_supports(Random& rnd)
    {
        clear_supports();
        int32_t restrained = 0, elastic = 0;
        static const float constants[] = {0.0f, 0.0f, -0.0f, 1.5f, std::numeric_limits<float>::quiet_NaN()};
        for (int32_t n = 1; n <= control_data.nnodes; ++n) {
            bool r = false, el = false;
            for (int32_t j = 1; j <= control_data.ndof; ++j) {
                if (rnd.below(4) == 0) {
                    set_restraint(n, j, rnd.below(2) ? 1 : -3);
                    r = true;
                }
                float k = constants[rnd.below(5)];
                set_elastic(n, j, k);
                el = el || k != 0.0f;
            }
            restrained += r;
            elastic += el;
        }
        // nrestr and nelast get up to two and one extra, so some runs leave spare slots while
        // slots never run short of support nodes.
        control_data.nrestr = restrained + rnd.below(3);
        control_data.nelast = elastic + rnd.below(2);
    }
};

// Compares bit patterns, so NaN matches NaN and -0.0 differs from 0.0.
void expect_same_bits(float fast, float ref, const std::string& what)
{
    EXPECT_EQ(bits_of(fast), bits_of(ref)) << what << ": " << fast << " vs " << ref;
}

TEST_F(ReferenceOrder, OnePassScansAgreeBitForBitWithEntityOrder)
{
    // Step counts include 0 and a negative one, load laws include values with no dynamic load, and
    // block sizes include ones smaller than a record.
    static const int32_t steps_choices[] = {0, 1, 2, 5, 37, -2};
    static const int32_t law_choices[] = {0, 1, 2, 3, -1};
    static const float dt_choices[] = {0.1f, 0.01f, 0.37f, 1.0f};
    static const std::size_t block_choices[] = {std::size_t(8) << 20, 100, 2000};
    for (uint32_t seed = 1; seed <= 240; ++seed) {
        Random rnd(seed);
        control_data = ControlData{};
        control_data.ndof = rnd.below(2) ? 3 : 2;
        control_data.nnodes = rnd.below(10);
        control_data.nelem = rnd.below(14);
        control_data.maxinc = rnd.below(5);
        control_data.nsteps = steps_choices[rnd.below(6)];
        control_data.load_law = law_choices[rnd.below(5)];
        control_data.dt = dt_choices[rnd.below(4)];
        control_data.omega = rnd.value();
        control_data.phase = rnd.value();
        if (std::isnan(control_data.omega))
            control_data.omega = 3.0f;
        result_block_bytes = block_choices[seed % 3];
        random_supports(rnd);
        // Files always hold at least one step, since step 0 is read even when nsteps is 0 or
        // negative.
        ResultModel model = random_model(rnd, std::max(control_data.nsteps, 1));
        write_all(model);

        Reference ref;
        // Incidences must be read before ref_supports, which takes the slots from them.
        ref_read_incidences(dir, ref);
        ref_scan_nodes(dir, ref);
        ref_scan_elements(dir, ref);
        ref_supports(dir, ref);

        std::vector<int64_t> counts;
        discard_result_tables();
        read_result_files(dir, [&](int64_t c) { counts.push_back(c); });

        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_EQ(node_table.size(), ref.nodes.size());
        for (std::size_t n = 0; n < ref.nodes.size(); ++n) {
            // The kept incidences are the first maxinc entries, with the extras of random_model
            // dropped.
            EXPECT_EQ(node_table[n].incident_elements, ref.incidences[n]);
            for (int j = 0; j < 3; ++j) {
                expect_same_bits(node_table[n].extreme_displacement[j], ref.nodes[n].extreme_displacement[j], "displacement");
                expect_same_bits(node_table[n].extreme_time[j], ref.nodes[n].extreme_time[j], "displacement time");
            }
        }
        ASSERT_EQ(element_table.size(), ref.elements.size());
        for (std::size_t e = 0; e < ref.elements.size(); ++e) {
            const ElementExtremes &a = element_table[e], &b = ref.elements[e];
            EXPECT_EQ(a.node1, b.node1);
            EXPECT_EQ(a.node2, b.node2);
            expect_same_bits(a.max_stress, b.max_stress, "max stress");
            expect_same_bits(a.min_stress, b.min_stress, "min stress");
            expect_same_bits(a.max_time_first, b.max_time_first, "max first");
            expect_same_bits(a.max_time_last, b.max_time_last, "max last");
            expect_same_bits(a.min_time_first, b.min_time_first, "min first");
            expect_same_bits(a.min_time_last, b.min_time_last, "min last");
        }
        // support_count is the slot count nrestr + nelast, left-over slots included.
        EXPECT_EQ(support_count, control_data.nrestr + control_data.nelast);
        ASSERT_EQ(support_table.size(), ref.supports.size());
        for (std::size_t s = 0; s < ref.supports.size(); ++s) {
            const SupportExtremes& a = support_table[s];
            const RefSupport& b = ref.supports[s];
            EXPECT_EQ(a.node, b.node);
            expect_same_bits(a.max_reaction, b.max_r, "max reaction");
            expect_same_bits(a.min_reaction, b.min_r, "min reaction");
            expect_same_bits(a.max_time, b.max_t, "max reaction time");
            expect_same_bits(a.min_time, b.min_t, "min reaction time");
            for (int j = 0; j < 3; ++j) {
                expect_same_bits(a.max_components[j], b.max_c[j], "max component");
                expect_same_bits(a.min_components[j], b.min_c[j], "min component");
            }
        }
        // The one-pass reading may report fewer, larger counts than the reference, so only whether
        // counts exist and the final count are compared.
        ASSERT_EQ(counts.empty(), ref.progress.empty());
        if (!ref.progress.empty()) {
            EXPECT_EQ(counts.back(), ref.progress.back());
            // Counts only grow while there are steps (with nsteps <= 0 every count is <= 0).
            for (std::size_t i = 1; i < counts.size() && control_data.nsteps > 0; ++i)
                EXPECT_LE(counts[i - 1], counts[i]);
        }
    }
}

} // namespace
