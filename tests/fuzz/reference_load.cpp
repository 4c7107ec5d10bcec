/*
 * Computes, straight from the bytes of a working directory's files, what a load must produce, or
 * the first fatal error the load must end in. The results are node incidences and extreme
 * displacements, element end nodes and stress extremes, and the extremes of each support's
 * reaction. reference_load runs the steps in a fixed order against control_data, restraint_flags
 * and elastic_constants, which must already hold the read control file. A step that finds an error
 * throws Expected; reference_load catches it and keeps the tables filled so far beside the error.
 * compare_error and compare_tables then hold the real loader's error and tables to this result.
 */
#include "tests/fuzz/reference_load.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "results/fatal_error.h"

namespace {

// Positions in WorkdirFiles::file.
enum FileIndex { comdin = 0, nei = 1, u01 = 2, elem0 = 3, el = 4, p_unf = 5 };

struct Expected {
    ExpectedError error;
};

// Unwinds to reference_load with the error number, the unit and the file's name, looked up by
// FileIndex position in workdir_file_names.
[[noreturn]] void expect(int number, int unit, int file)
{
    throw Expected{{number, unit, workdir_file_names[file]}};
}

// Any ndof but 3 is read as 2 directions, and negative counts as 0, so the scans below never loop
// on a negative bound.
int directions() { return control_data.ndof == 3 ? 3 : 2; }
int32_t nnodes() { return std::max(control_data.nnodes, 0); }
int32_t nelem() { return std::max(control_data.nelem, 0); }
int32_t maxinc() { return std::max(control_data.maxinc, 0); }
// Step 0 is read even when nsteps is 0 or negative, so each file must hold at least one step.
int32_t steps_read() { return std::max(control_data.nsteps, 1); }
float time_of(int32_t step) { return float(step) * control_data.dt; }

float float_at(const std::string& bytes, uint64_t offset)
{
    float v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// Whether the file holds `records` records of `record_bytes` each, whole.
bool holds(const std::string& file, uint64_t records, uint64_t record_bytes)
{
    // The product is taken in 128 bits so huge counts cannot wrap: 2^40 records of 2^30 bytes
    // would wrap to 0 in 64 bits and pass.
    return static_cast<unsigned __int128>(records) * record_bytes <= file.size();
}

const std::string& existing(const WorkdirFiles& files, int file, int unit)
{
    // A missing file is error 29 on the unit the caller names.
    if (!files.file[file])
        expect(29, unit, file);
    return *files.file[file];
}

std::size_t entry(int32_t node, int32_t direction)
{
    // The tables are direction-major: with nnodes 4, node 3 in direction 2 is entry 1 x 4 + 2 = 6.
    return std::size_t(direction - 1) * std::size_t(control_data.nnodes) + std::size_t(node - 1);
}

bool restrained(int32_t node)
{
    for (int32_t j = 1; j <= control_data.ndof; ++j)
        if (restraint_flags.at(entry(node, j)) != 0)
            return true;
    return false;
}

bool elastic(int32_t node)
{
    // Only a value that compares unequal to 0 counts, so -0.0 does not make a node elastic while a
    // NaN does.
    for (int32_t j = 1; j <= control_data.ndof; ++j)
        if (!(elastic_constants.at(entry(node, j)) == 0.0f))
            return true;
    return false;
}

void read_incidences(const WorkdirFiles& files, ReferenceLoad& r)
{
    const std::string& bytes = existing(files, nei, 1);
    FramedCursor cursor{&bytes, 0};
    r.nodes.assign(std::size_t(nnodes()), NodeExtremes{});
    for (NodeExtremes& node : r.nodes) {
        node.incident_elements.assign(std::size_t(maxinc()), 0);
        // Each node's record must give 4 x maxinc bytes. The first node whose read fails, or which
        // holds a slot outside 0..nelem, ends the load on nei.unf.
        const int status = reference_framed_read(cursor, node.incident_elements.data(), 4 * std::size_t(maxinc()));
        if (status != framed_read_ok)
            expect(status, 1, nei);
        for (int32_t e : node.incident_elements)
            if (e < 0 || e > nelem())
                expect(0, 1, nei);
    }
}

void scan_displacements(const WorkdirFiles& files, ReferenceLoad& r)
{
    const std::string& bytes = existing(files, u01, 1);
    const int nd = directions();
    const uint64_t record = 32 * uint64_t(nd);
    // u01.unf must hold nnodes x steps records of 32 x nd bytes, one per node, laid out step by
    // step. With no nodes the size is not checked.
    if (nnodes() > 0 && !holds(bytes, uint64_t(nnodes()) * uint64_t(steps_read()), record))
        expect(36, 1, u01);
    for (int32_t m = 1; m <= nnodes(); ++m) {
        NodeExtremes& node = r.nodes[std::size_t(m - 1)];
        for (int i = 0; i < nd; ++i) {
            float extreme = float_at(bytes, uint64_t(m - 1) * record + 4 * uint64_t(i));
            float time = 0.0f;
            for (int32_t k = 1; k < steps_read(); ++k) {
                const float d = float_at(bytes, (uint64_t(k) * uint64_t(nnodes()) + uint64_t(m - 1)) * record + 4 * uint64_t(i));
                // Only a strictly larger magnitude replaces the extreme, so a tie keeps the
                // earlier step: 0.002, -0.003, 0.003 gives -0.003 at time_of(1). A NaN never
                // replaces an extreme, and once seeded at step 0 it is never replaced.
                if (std::fabs(d) > std::fabs(extreme)) {
                    extreme = d;
                    time = time_of(k);
                }
            }
            node.extreme_displacement[i] = extreme;
            node.extreme_time[i] = time;
        }
    }
}

void read_end_nodes(const WorkdirFiles& files, ReferenceLoad& r)
{
    static const std::string created_empty;
    // A missing elem0.unf reads as empty. With nelem 0 that is no error; otherwise the first
    // record fails with error 24 rather than 29.
    const std::string& bytes = files.file[elem0] ? *files.file[elem0] : created_empty;
    FramedCursor cursor{&bytes, 0};
    r.elements.assign(std::size_t(nelem()), ElementExtremes{});
    for (ElementExtremes& element : r.elements) {
        int32_t items[6];
        const int status = reference_framed_read(cursor, items, sizeof items);
        if (status != framed_read_ok)
            expect(status, 2, elem0);
        element.node1 = items[0];
        element.node2 = items[1];
    }
}

uint64_t element_record_offset(int32_t element, int32_t step)
{
    // Records are 16 x nd + 112 bytes, step-major: with nd 2 and nelem 5, element 3 at step 1
    // starts at (5 + 2) x 144 = 1008.
    const uint64_t record = 16 * uint64_t(directions()) + 112;
    return (uint64_t(step) * uint64_t(nelem()) + uint64_t(element - 1)) * record;
}

void scan_stresses(const std::string& bytes, ReferenceLoad& r)
{
    const uint64_t items = 4 * uint64_t(directions());
    for (int32_t e = 1; e <= nelem(); ++e) {
        ElementExtremes& x = r.elements[std::size_t(e - 1)];
        // Step 0 seeds both extremes from the float at items + 12; later steps compare the float
        // at items + 20.
        x.max_stress = x.min_stress = float_at(bytes, element_record_offset(e, 0) + items + 12);  // item_4
        for (int32_t k = 1; k < steps_read(); ++k) {
            const float s = float_at(bytes, element_record_offset(e, k) + items + 20);  // item_6
            const float t = time_of(k);
            // A strict improvement sets the value and its first time; an equal value sets only the
            // last time. With 10, 20, 20 at steps 0..2, the maximum is 20, first at time_of(1) and
            // last at time_of(2).
            if (s < x.min_stress) {
                x.min_stress = s;
                x.min_time_first = t;
            } else if (s == x.min_stress) {
                x.min_time_last = t;
            }
            if (s > x.max_stress) {
                x.max_stress = s;
                x.max_time_first = t;
            } else if (s == x.max_stress) {
                x.max_time_last = t;
            }
        }
    }
}

void fill_support_slots(ReferenceLoad& r)
{
    // The slot count is summed in 64 bits, and a negative sum gives no slots. Restrained or
    // elastic nodes take slots in node order, and one such node beyond the slots is a data error
    // on comdin.dat.
    const int64_t count = int64_t(control_data.nrestr) + control_data.nelast;
    r.supports.assign(std::size_t(std::max<int64_t>(count, 0)), SupportExtremes{});
    std::size_t next = 0;
    for (int32_t n = 1; n <= nnodes(); ++n) {
        if (!restrained(n) && !elastic(n))
            continue;
        if (next == r.supports.size())
            expect(0, 1, comdin);
        r.supports[next++].node = n;
    }
}

// The node's reaction at a step: the incident elements' forces (odd slots
// plus, even slots minus) less the dynamic load, and the modulus.
void reaction(const std::string& el_bytes, const ReferenceLoad& r, int32_t node, int32_t step, const float* amplitude,
              float components[3], float& modulus)
{
    const int nd = directions();
    const uint64_t items = 4 * uint64_t(nd);
    components[0] = components[1] = components[2] = 0.0f;
    const IncidentSlots& slots = r.nodes[std::size_t(node - 1)].incident_elements;
    for (std::size_t i = 1; i <= slots.size(); ++i) {
        const int32_t e = slots[i - 1];
        if (e == 0)
            continue;
        // Odd slots add the element's force and even slots subtract it. Each component adds the
        // float at 4 x j times the signed axial force at items + 4. The grouping and order fix the
        // result's bits, which are compared bit for bit.
        const float sign = i % 2 == 1 ? 1.0f : -1.0f;
        const uint64_t at = element_record_offset(e, step);
        const float axial_force = float_at(el_bytes, at + items + 4);
        for (int j = 0; j < nd; ++j)
            components[j] = components[j] + float_at(el_bytes, at + 4 * uint64_t(j)) * (sign * axial_force);
    }
    // Only law 1 (sine of t x omega + phase) and law 2 (exponential of t x omega) subtract a
    // dynamic load. With 2 directions the third component stays 0.
    if (amplitude && (control_data.load_law == 1 || control_data.load_law == 2)) {
        const float t = time_of(step);
        const float b = control_data.load_law == 1 ? std::sin(t * control_data.omega + control_data.phase)
                                                   : std::exp(t * control_data.omega);
        for (int j = 0; j < nd; ++j)
            components[j] = components[j] - b * amplitude[j];
    }
    float sum = 0.0f;
    for (int j = 0; j < nd; ++j)
        sum = sum + components[j] * components[j];
    modulus = std::sqrt(sum);
}

void scan_reactions(const WorkdirFiles& files, const std::string& el_bytes, ReferenceLoad& r)
{
    const int nd = directions();
    for (SupportExtremes& slot : r.supports) {
        if (slot.node == 0)
            break;
        float amplitude[3] = {0, 0, 0};
        // Any positive law on an elastic node needs p.unf on unit 7, long enough to hold the
        // node's 32 x nd byte record, whose amplitudes are floats nd..2nd-1. Law 3 still requires
        // the file, though reaction then subtracts nothing.
        const bool loaded = control_data.load_law > 0 && elastic(slot.node);
        if (loaded) {
            const std::string& p = existing(files, p_unf, 7);
            const uint64_t record = 32 * uint64_t(nd);
            if (!holds(p, uint64_t(slot.node), record))
                expect(36, 7, p_unf);
            for (int j = 0; j < nd; ++j)
                amplitude[j] = float_at(p, uint64_t(slot.node - 1) * record + 4 * uint64_t(nd + j));
        }
        for (int32_t k = 0; k < steps_read(); ++k) {
            float components[3];
            float modulus = 0.0f;
            reaction(el_bytes, r, slot.node, k, loaded ? amplitude : nullptr, components, modulus);
            // Step 0 seeds both extremes with the time 0 (not 0 x dt, which
            // is -0 for a negative dt).
            const float time = k == 0 ? 0.0f : time_of(k);
            // Later steps replace an extreme only when strictly beyond it, so ties keep the
            // earliest step's components and time.
            if (k == 0 || modulus > slot.max_reaction) {
                slot.max_reaction = modulus;
                std::copy(components, components + 3, slot.max_components);
                slot.max_time = time;
            }
            if (k == 0 || modulus < slot.min_reaction) {
                slot.min_reaction = modulus;
                std::copy(components, components + 3, slot.min_components);
                slot.min_time = time;
            }
        }
    }
}

// Floats equal bit for bit, or both NaN: the sign and payload of a NaN
// depend on how the compiler writes a product by -1, and every NaN is
// written as "NaN".
bool same_bits(const void* a, const void* b, std::size_t n)
{
    // Compares whole 4-byte floats; a tail shorter than 4 bytes is not compared.
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
        float x, y;
        std::memcpy(&x, static_cast<const char*>(a) + i, 4);
        std::memcpy(&y, static_cast<const char*>(b) + i, 4);
        if (std::memcmp(&x, &y, 4) != 0 && !(std::isnan(x) && std::isnan(y)))
            return false;
    }
    return true;
}

std::string node_difference(const NodeExtremes& want, const NodeExtremes& got, std::size_t m)
{
    const std::string which = "node " + std::to_string(m);
    if (want.incident_elements != got.incident_elements)
        return which + ": incident elements differ";
    if (!same_bits(want.extreme_displacement, got.extreme_displacement, sizeof want.extreme_displacement))
        return which + ": extreme displacement differs";
    if (!same_bits(want.extreme_time, got.extreme_time, sizeof want.extreme_time))
        return which + ": extreme time differs";
    return "";
}

std::string element_difference(const ElementExtremes& want, const ElementExtremes& got, std::size_t e)
{
    const std::string which = "element " + std::to_string(e);
    if (want.node1 != got.node1 || want.node2 != got.node2)
        return which + ": end nodes differ";
    if (!same_bits(&want.max_stress, &got.max_stress, 6 * sizeof(float)))
        return which + ": stress extremes or their times differ";
    return "";
}

std::string support_difference(const SupportExtremes& want, const SupportExtremes& got, std::size_t s)
{
    const std::string which = "support slot " + std::to_string(s);
    if (want.node != got.node)
        return which + ": node " + std::to_string(got.node) + ", expected " + std::to_string(want.node);
    if (want.node == 0)
        return "";
    if (!same_bits(&want.max_reaction, &got.max_reaction, sizeof(float)) ||
        !same_bits(want.max_components, got.max_components, sizeof want.max_components) ||
        !same_bits(&want.max_time, &got.max_time, sizeof(float)))
        return which + ": largest reaction differs";
    if (!same_bits(&want.min_reaction, &got.min_reaction, sizeof(float)) ||
        !same_bits(want.min_components, got.min_components, sizeof want.min_components) ||
        !same_bits(&want.min_time, &got.min_time, sizeof(float)))
        return which + ": smallest reaction differs";
    return "";
}

} // namespace

int reference_framed_read(FramedCursor& cursor, void* into, std::size_t bytes)
{
    const std::string& file = *cursor.bytes;
    // A record is a 4-byte count, that many bytes, and a trailing 4-byte count that is skipped,
    // not compared. The status is 24 when the leading count is cut off, 39 when it is negative,
    // and 67 when it is less than the bytes asked.
    if (cursor.position + 4 > file.size())
        return 24;
    int32_t count;
    std::memcpy(&count, file.data() + cursor.position, 4);
    if (count < 0)
        return 39;
    if (std::size_t(count) < bytes)
        return 67;
    // The whole record must be there: its data and its trailing count.
    if (cursor.position + 8 + uint64_t(count) > file.size())
        return 24;
    // Only the bytes asked are copied and the rest of the record is skipped: a count of 24 with 8
    // asked copies 8 and moves on 32 bytes.
    if (bytes > 0)
        std::memcpy(into, file.data() + cursor.position + 4, bytes);
    cursor.position += 8 + uint64_t(count);
    return framed_read_ok;
}

ReferenceLoad reference_load(const WorkdirFiles& files)
{
    ReferenceLoad r;
    try {
        read_incidences(files, r);
        scan_displacements(files, r);
        read_end_nodes(files, r);
        // el.unf must exist (error 29 on unit 2) and hold nelem x steps records, else error 36.
        // elem0.unf is read before it, so its errors come first.
        const std::string& el_bytes = existing(files, el, 2);
        if (nelem() > 0 && !holds(el_bytes, uint64_t(nelem()) * uint64_t(steps_read()), 16 * uint64_t(directions()) + 112))
            expect(36, 2, el);
        scan_stresses(el_bytes, r);
        fill_support_slots(r);
        scan_reactions(files, el_bytes, r);
    } catch (const Expected& e) {
        r.error = e.error;
    }
    return r;
}

std::string compare_error(const ExpectedError& expected, const FuzzFatalError& got, const std::string& directory)
{
    const std::string path = directory + expected.file;
    // Number 0 is a data error: only its number and the prefix naming the file are checked, not
    // the reason after it. Any other error must match fatal_error_text exactly.
    if (expected.number == 0) {
        const std::string prefix = "Invalid data in file " + path + ":";
        if (got.number == 0 && std::string(got.what()).compare(0, prefix.size(), prefix) == 0)
            return "";
        return "expected a data error on " + path + ", got: " + got.what();
    }
    const std::string want = fatal_error_text(expected.number, expected.unit, path);
    if (got.number == expected.number && want == got.what())
        return "";
    return "expected \"" + want + "\", got: " + got.what();
}

std::string compare_tables(const ReferenceLoad& r)
{
    if (node_table.size() != r.nodes.size())
        return "node_table has " + std::to_string(node_table.size()) + " records, expected " + std::to_string(r.nodes.size());
    for (std::size_t i = 0; i < r.nodes.size(); ++i)
        if (std::string d = node_difference(r.nodes[i], node_table[i], i + 1); !d.empty())
            return d;
    if (element_table.size() != r.elements.size())
        return "element_table has " + std::to_string(element_table.size()) + " records, expected " +
               std::to_string(r.elements.size());
    for (std::size_t i = 0; i < r.elements.size(); ++i)
        if (std::string d = element_difference(r.elements[i], element_table[i], i + 1); !d.empty())
            return d;
    // support_count is held to the raw sum, not clamped at 0 as the slot count is.
    if (support_count != int64_t(control_data.nrestr) + control_data.nelast)
        return "support_count " + std::to_string(support_count) + " is not nrestr + nelast";
    if (support_table.size() != r.supports.size())
        return "support_table has " + std::to_string(support_table.size()) + " slots, expected " +
               std::to_string(r.supports.size());
    for (std::size_t i = 0; i < r.supports.size(); ++i)
        if (std::string d = support_difference(r.supports[i], support_table[i], i + 1); !d.empty())
            return d;
    return "";
}
