// A large made-up working directory, streamed step by step.
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tools/writer/output_file.h"
#include "tools/writer/workdir_writer.h"

namespace {

// Scrambles all 64 bits so nearby inputs give unrelated outputs; every value in this file comes
// from it, so one seed always writes the same directory.
uint64_t mix(uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A sequential generator seeded from (seed, stream, index).
struct Random {
    uint64_t state;
};

// The stream sits in the top byte of the seed: 1 is node scales, 2 displacements, 3 to 5 element
// directions, 6 element results and 7 load amplitudes.
Random random_for(uint64_t seed, uint64_t stream, uint64_t index)
{
    return Random{mix(mix(seed ^ (stream << 56)) ^ index)};
}

// Uniform in [-1, 1).
float next_signed(Random& r)
{
    // The top 24 bits, 0 to 2^24 - 1, shifted down by 2^23 and scaled by 2^-23, give -1 for 0 and
    // 1 - 2^-23 for the largest, so 1 itself never comes out.
    r.state = mix(r.state);
    return float(int32_t(r.state >> 40) - (1 << 23)) * (1.0f / float(1 << 23));
}

// A single draw from a fresh generator, for values that must not depend on how many draws came
// before.
float unit_hash(uint64_t seed, uint64_t stream, uint64_t index)
{
    Random r = random_for(seed, stream, index);
    return next_signed(r);
}

// Items the program must not read hold a value that would stand out.
constexpr float unused_value = 1.0e6f;

std::size_t count(int32_t n) { return n > 0 ? std::size_t(n) : 0; }
int32_t stored_steps(const SyntheticSize& s) { return s.nsteps > 1 ? s.nsteps : 1; }

// Every support_every-th node is a support; 0 turns supports off.
bool is_support(const SyntheticSize& s, int32_t m) { return s.support_every > 0 && m % s.support_every == 0; }
// Called only after is_support, so support_every is positive; supports alternate between elastic
// (even quotient) and restrained (odd).
bool is_elastic_support(const SyntheticSize& s, int32_t m) { return (m / s.support_every) % 2 == 0; }

// Slot 1 gives element m - 1 and slot 2 element m, wrapped into 1..nelem; with write_end_nodes
// these are the two elements ending at node m when nelem equals nnodes. A later slot is empty when
// the two low bits of its hash are zero.
int32_t incident_element(const SyntheticSize& s, int32_t m, int32_t slot)
{
    if (s.nelem <= 0)
        return 0;
    // Slots 1 and 2 hold the two ring elements at the node; later slots are
    // spread over the frame, and some of them are empty.
    if (slot > 2 && (mix(s.seed ^ (uint64_t(m) << 8) ^ uint64_t(slot)) & 3) == 0)
        return 0;
    // With nelem 10 and maxinc 4, stride is 3, and node 1 gets element 10 (base -1 wrapped), 1, 4
    // and 7, unless the last two are emptied.
    const int64_t stride = s.nelem / (s.maxinc > 0 ? s.maxinc : 1) + 1;
    const int64_t base = slot == 1 ? int64_t(m) - 2 : int64_t(m) - 1 + (slot - 2) * stride;
    int64_t e = base % s.nelem;
    if (e < 0)
        e += s.nelem;
    return int32_t(e + 1);
}

void write_incidences(const std::string& path, const SyntheticSize& s)
{
    OutputFile f;
    open_output(f, path);
    // A maxinc of 0 still writes one 8-byte framed record per node.
    std::vector<int32_t> slots(count(s.maxinc));
    std::string rec;
    for (int32_t m = 1; m <= s.nnodes; ++m) {
        for (int32_t i = 1; i <= s.maxinc; ++i)
            slots[std::size_t(i - 1)] = incident_element(s, m, i);
        rec.clear();
        append_framed_record(rec, slots.data(), uint32_t(slots.size() * 4));
        write_output(f, rec.data(), rec.size());
    }
    close_output(f);
}

void write_end_nodes(const std::string& path, const SyntheticSize& s)
{
    OutputFile f;
    open_output(f, path);
    std::string rec;
    for (int32_t e = 1; e <= s.nelem; ++e) {
        // Element e joins nodes e and e + 1, wrapped modulo nnodes, so the last element closes a
        // ring back to node 1 when nelem equals nnodes.
        int32_t nodes[2] = {s.nnodes > 0 ? (e - 1) % s.nnodes + 1 : 0, s.nnodes > 0 ? e % s.nnodes + 1 : 0};
        // Four fixed floats follow the two node numbers, making a 24-byte payload.
        float props[4] = {0.01f, 2.1e8f, 1.0e-4f, 0.0f};
        char data[24];
        std::memcpy(data, nodes, 8);
        std::memcpy(data + 8, props, 16);
        rec.clear();
        append_framed_record(rec, data, 24);
        write_output(f, rec.data(), rec.size());
    }
    close_output(f);
}

void write_displacements(const std::string& path, const SyntheticSize& s)
{
    const std::size_t rec = std::size_t(u01_record_bytes(s.ndof));
    const std::size_t nd = count(s.ndof);
    std::vector<float> scale(count(s.nnodes));
    for (std::size_t m = 0; m < scale.size(); ++m)
        scale[m] = s.scale * (0.01f * (1.5f + unit_hash(s.seed, 1, m)));
    std::vector<char> step_block(count(s.nnodes) * rec);
    // Words past the nd directions keep unused_value in every record.
    std::vector<float> record(rec / 4, unused_value);
    OutputFile f;
    open_output(f, path);
    for (int32_t k = 0; k < stored_steps(s); ++k) {
        // One generator per step, drawn in node order, so a step's values depend only on seed and
        // step number.
        Random r = random_for(s.seed, 2, uint64_t(k));
        for (std::size_t m = 0; m < scale.size(); ++m) {
            for (std::size_t i = 0; i < nd; ++i)
                record[i] = scale[m] * next_signed(r);
            std::memcpy(&step_block[m * rec], record.data(), rec);
        }
        write_output(f, step_block.data(), step_block.size());
    }
    close_output(f);
}

// Draws exactly two values from r per element, so elements must be visited in order for repeatable
// output; directions stay fixed across steps.
ElementStep element_values(const SyntheticSize& s, const std::vector<float>& directions, std::size_t e, Random& r)
{
    ElementStep v;
    for (int j = 0; j < s.ndof && j < 3; ++j)
        v.direction[j] = directions[e * 3 + std::size_t(j)];
    // Axial force lies in [-500, 500) times scale.
    v.axial_force = s.scale * (500.0f * next_signed(r));
    // Stresses on a grid of 1/8, so that equal extremes recur now and then.
    v.stress = s.scale * (std::round(8000.0f * next_signed(r)) / 8.0f);
    v.item_1 = unused_value;
    // item_3 carries the 1-based element number.
    v.item_3 = int32_t(e + 1);
    v.item_5 = -unused_value;
    v.item_7 = unused_value;
    return v;
}

void write_element_results(const std::string& path, const SyntheticSize& s)
{
    const std::size_t rec = std::size_t(el_record_bytes(s.ndof));
    const std::size_t ne = count(s.nelem);
    std::vector<float> directions(ne * 3);
    for (std::size_t e = 0; e < ne; ++e) {
        float x = unit_hash(s.seed, 3, e), y = unit_hash(s.seed, 4, e), z = unit_hash(s.seed, 5, e);
        // The 1e-3 keeps the division finite when all three draws are zero, at the cost of a
        // slightly short vector.
        float len = std::sqrt(x * x + y * y + z * z) + 1e-3f;
        directions[e * 3] = x / len;
        directions[e * 3 + 1] = y / len;
        directions[e * 3 + 2] = z / len;
    }
    std::vector<char> step_block(ne * rec);
    std::vector<float> filler(rec / 4, unused_value);
    // Filled once, so the bytes encode_element_record leaves alone hold unused_value in every
    // step.
    for (std::size_t e = 0; e < ne; ++e)
        std::memcpy(&step_block[e * rec], filler.data(), rec);
    OutputFile f;
    open_output(f, path);
    for (int32_t k = 0; k < stored_steps(s); ++k) {
        Random r = random_for(s.seed, 6, uint64_t(k));
        for (std::size_t e = 0; e < ne; ++e)
            encode_element_record(&step_block[e * rec], s.ndof, element_values(s, directions, e, r));
        write_output(f, step_block.data(), step_block.size());
    }
    close_output(f);
}

void write_load_amplitudes(const std::string& path, const SyntheticSize& s)
{
    const std::size_t rec = std::size_t(p_record_bytes(s.ndof));
    const std::size_t nd = count(s.ndof);
    std::vector<float> record(rec / 4, unused_value);
    OutputFile f;
    open_output(f, path);
    for (int32_t m = 1; m <= s.nnodes; ++m) {
        for (std::size_t j = 0; j < nd; ++j)
            record[nd + j] = s.scale * (10.0f * (1.25f + 0.75f * unit_hash(s.seed, 7, uint64_t(m) * 4 + j)));
        write_output(f, record.data(), rec);
    }
    close_output(f);
}

}  // namespace

// Copies the counts and builds supports node by node; with support_every 10, node 10 (quotient 1)
// is restrained with flags 1 1 1, node 20 (quotient 2) is elastic with 3000, 4000, 5000, and node
// 30 (quotient 3) is restrained with flags 1 0 1.
WorkdirControl synthetic_control(const SyntheticSize& s)
{
    WorkdirControl c;
    c.nnodes = s.nnodes;
    c.nelem = s.nelem;
    c.ndof = s.ndof;
    c.maxinc = s.maxinc;
    c.load_law = s.load_law;
    c.dt = s.dt;
    c.nsteps = s.nsteps;
    c.omega = 12.566371f;  // 2 Hz
    c.phase = 0.3f;
    for (int32_t m = 1; m <= s.nnodes; ++m) {
        if (!is_support(s, m))
            continue;
        if (is_elastic_support(s, m)) {
            ElasticRecord r;
            r.node = m;
            for (int j = 0; j < s.ndof && j < 3; ++j)
                r.constants[j] = 1000.0f * float(1 + (m / s.support_every + j) % 5);
            c.elastics.push_back(r);
        } else {
            RestraintRecord r;
            r.node = m;
            for (int j = 0; j < s.ndof && j < 3; ++j)
                r.flags[j] = (m / s.support_every + j) % 4 == 0 ? 0 : 1;
            c.restraints.push_back(r);
        }
    }
    return c;
}

// Each framed record adds 8 bytes of length words around its payload, so nei takes 4 * maxinc + 8
// bytes per node and elem0 24 + 8 per element; the step files scale with the stored step count.
int64_t synthetic_result_bytes(const SyntheticSize& s)
{
    const int64_t nn = int64_t(count(s.nnodes)), ne = int64_t(count(s.nelem)), ns = stored_steps(s);
    const int64_t nei = nn * (8 + 4 * int64_t(count(s.maxinc)));
    const int64_t elem0 = ne * (8 + 24);
    return nei + elem0 + nn * ns * u01_record_bytes(s.ndof) + ne * ns * el_record_bytes(s.ndof) +
           nn * p_record_bytes(s.ndof);
}

int64_t write_synthetic_workdir(const std::string& directory, const SyntheticSize& s)
{
    // Accepts ndof 1 to 3 (the command line allows only 2 or 3) and checks it before the directory
    // is created.
    if (s.ndof < 1 || s.ndof > 3)
        throw std::runtime_error("synthetic working directory: ndof must be 1 to 3");
    make_directory(directory);
    write_control_file(path_in(directory, "comdin.dat"), synthetic_control(s));
    write_title_file(path_in(directory, "title.dat"), {"// synthetic frame for load timing"},
                     "Synthetic frame, " + std::to_string(s.nnodes) + " nodes, " + std::to_string(s.nelem) +
                         " elements, " + std::to_string(s.nsteps) + " steps");
    write_incidences(path_in(directory, "nei.unf"), s);
    write_end_nodes(path_in(directory, "elem0.unf"), s);
    write_displacements(path_in(directory, "u01.unf"), s);
    write_element_results(path_in(directory, "el.unf"), s);
    write_load_amplitudes(path_in(directory, "p.unf"), s);
    // The size is computed from the counts, not taken from the bytes actually written.
    return synthetic_result_bytes(s);
}
