// The reference order, kept for comparison only: each node and element walks
// its steps with one pread per record, as the step-major files are indexed.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include "bench/bench_phases.h"

namespace {

// Holds the descriptor, the path for error messages, and a running offset that only read_framed
// uses; positional reads take explicit offsets.
struct File {
    int fd = -1;
    std::string path;
    int64_t offset = 0;  // for the framed files, read in order
};

// Throws when the file cannot be opened, so every file literal_load opens must exist; p.unf is
// opened only for elastic supports under a positive load law.
File open_file(const std::string& path)
{
    File f;
    f.path = path;
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0)
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    return f;
}

void close_file(File& f)
{
    ::close(f.fd);
    f.fd = -1;
}

void read_at(const File& f, int64_t offset, void* into, std::size_t bytes)
{
    // pread leaves the descriptor's position alone, so one File serves reads at any offsets; any
    // count other than the full size, including -1 on error, throws.
    const ssize_t n = ::pread(f.fd, into, bytes, offset);
    if (n != ssize_t(bytes))
        throw std::runtime_error("short read in " + f.path + " at byte " + std::to_string(offset));
}

// One framed record: its count, then the front of its data.
void read_framed(File& f, void* into, std::size_t bytes)
{
    int32_t count = 0;
    read_at(f, f.offset, &count, 4);
    // Only the first `bytes` of the record's data are read, so a record that holds fewer data
    // bytes than that is rejected.
    if (count < 0 || std::size_t(count) < bytes)
        throw std::runtime_error("framed record too short in " + f.path);
    read_at(f, f.offset + 4, into, bytes);
    // A record is a 4-byte count, count data bytes and 4 more bytes, so the next starts 8 + count
    // further on; e.g. a count of 24 advances offset by 32.
    f.offset += 8 + int64_t(count);
}

// Step k lies at k * dt, so step 0 is time 0; e.g. dt 0.5 puts step 3 at 1.5.
float step_time(int32_t k) { return float(k) * control_data.dt; }

void node_incidences(const std::string& dir, LiteralTables& t)
{
    const ControlData& c = control_data;
    // A negative or zero node count gives an empty table.
    t.nodes.assign(std::size_t(c.nnodes > 0 ? c.nnodes : 0), NodeExtremes{});
    File f = open_file(dir + "nei.unf");
    for (NodeExtremes& n : t.nodes) {
        // Each node gets maxinc slots, filled in order from the front of its nei.unf record.
        n.incident_elements.assign(std::size_t(c.maxinc > 0 ? c.maxinc : 0), 0);
        read_framed(f, n.incident_elements.data(), n.incident_elements.size() * 4);
    }
    close_file(f);
}

void node_displacements(const std::string& dir, LiteralTables& t, int32_t stride)
{
    const ControlData& c = control_data;
    // u01.unf records are 32*ndof bytes, step-major: node m at step k is record k*nnodes + m-1, of
    // which 8*ndof bytes are read; e.g. ndof 3, nnodes 10 puts node 4 at step 2 at (2*10+3)*96 =
    // 2208.
    const int64_t rec = 32 * int64_t(c.ndof);
    File f = open_file(dir + "u01.unf");
    float v[6];
    // With stride s only nodes 1, 1+s, 1+2s, ... are filled; the others keep default extremes.
    for (int32_t m = 1; m <= c.nnodes; m += stride) {
        NodeExtremes& n = t.nodes[std::size_t(m - 1)];
        read_at(f, int64_t(m - 1) * rec, v, std::size_t(8 * c.ndof));
        for (int i = 0; i < c.ndof; ++i) {
            n.extreme_displacement[i] = v[i];
            n.extreme_time[i] = 0;
        }
        for (int32_t k = 1; k < c.nsteps; ++k) {
            const float time = step_time(k);
            read_at(f, (int64_t(k) * c.nnodes + m - 1) * rec, v, std::size_t(8 * c.ndof));
            for (int i = 0; i < c.ndof; ++i)
                if (std::fabs(v[i]) > std::fabs(n.extreme_displacement[i])) {
                    n.extreme_displacement[i] = v[i];
                    n.extreme_time[i] = time;
                }
        }
    }
    close_file(f);
}

void element_end_nodes(const std::string& dir, LiteralTables& t)
{
    t.elements.assign(std::size_t(control_data.nelem > 0 ? control_data.nelem : 0), ElementExtremes{});
    File f = open_file(dir + "elem0.unf");
    for (ElementExtremes& e : t.elements) {
        int32_t data[6];
        // Reads the first six ints of each elem0.unf record; only the first two, the end nodes,
        // are kept.
        read_framed(f, data, 24);
        e.node1 = data[0];
        e.node2 = data[1];
    }
    close_file(f);
}

// The front of an el.unf record: direction(ndof) and items 1..7.
struct ElementRecord {
    // Holds ndof direction floats and then items 1 to 7, so it fits ndof up to 3.
    float v[10];
};

void read_element_record(const File& f, int64_t record, ElementRecord& r)
{
    const int nd = control_data.ndof;
    // el.unf records are 16*ndof + 112 bytes, numbered from 1 and step-major, so element e at step
    // k is record k*nelem + e; e.g. ndof 3 gives 160-byte records of which the first 40 bytes are
    // read.
    read_at(f, (record - 1) * (16 * int64_t(nd) + 112), r.v, std::size_t(4 * nd + 28));
}

// Item 2 sits right after the ndof direction floats.
float axial_force(const ElementRecord& r) { return r.v[control_data.ndof + 1]; }

void element_stresses(const File& f, LiteralTables& t, int32_t stride)
{
    const ControlData& c = control_data;
    ElementRecord r;
    for (int32_t e = 1; e <= c.nelem; e += stride) {
        ElementExtremes& x = t.elements[std::size_t(e - 1)];
        read_element_record(f, e, r);
        float smax = r.v[c.ndof + 3], smin = smax;  // item_4 at step 0
        // A new extreme sets its first time; a later value equal to the current extreme sets its
        // last time.
        float max_first = 0, max_last = 0, min_first = 0, min_last = 0;
        for (int32_t k = 1; k < c.nsteps; ++k) {
            const float time = step_time(k);
            read_element_record(f, int64_t(k) * c.nelem + e, r);
            const float s = r.v[c.ndof + 5];  // item_6 at later steps
            if (s < smin) {
                smin = s;
                min_first = time;
            } else if (s == smin) {
                min_last = time;
            }
            if (s > smax) {
                smax = s;
                max_first = time;
            } else if (s == smax) {
                max_last = time;
            }
        }
        x.max_stress = smax;
        x.min_stress = smin;
        x.max_time_first = max_first;
        x.max_time_last = max_last;
        x.min_time_first = min_first;
        x.min_time_last = min_last;
    }
}

// Restrained when any of the ndof restraint flags is nonzero.
bool restrained(int32_t n)
{
    for (int j = 1; j <= control_data.ndof; ++j)
        if (restraint_flag(n, j) != 0)
            return true;
    return false;
}

bool elastic(int32_t n)
{
    // Written as !(x == 0) so a NaN constant also counts as elastic.
    for (int j = 1; j <= control_data.ndof; ++j)
        if (!(elastic_constant(n, j) == 0.0f))
            return true;
    return false;
}

void reaction_at_step(const File& el, const LiteralTables& t, int32_t n, int32_t k, const float amplitude[3],
                      float R[3], float& r)
{
    const ControlData& c = control_data;
    R[0] = R[1] = R[2] = 0;
    // The reaction is the sum, over the node's occupied slots, of each element's direction vector
    // times its signed axial force at step k; slot value 0 means empty.
    const IncidentSlots& slots = t.nodes[std::size_t(n - 1)].incident_elements;
    ElementRecord rec;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int32_t e = slots[i];
        if (e == 0)
            continue;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;  // slot i+1 odd: plus
        // Element e at step k, numbered as in read_element_record.
        read_element_record(el, int64_t(e) + int64_t(c.nelem) * k, rec);
        for (int j = 0; j < c.ndof; ++j)
            R[j] = R[j] + rec.v[j] * (sign * axial_force(rec));
    }
    // For an elastic node under load law 1 or 2 the load amplitude times b is subtracted, with b =
    // sin(time*omega + phase) or exp(time*omega); e.g. law 2 at time 0 gives b 1 and subtracts the
    // full amplitude.
    if (elastic(n) && (c.load_law == 1 || c.load_law == 2)) {
        const float time = step_time(k);
        const float b = c.load_law == 1 ? std::sin(time * c.omega + c.phase) : std::exp(time * c.omega);
        for (int j = 0; j < c.ndof; ++j)
            R[j] = R[j] - b * amplitude[j];
    }
    float sum = 0;
    for (int j = 0; j < c.ndof; ++j)
        sum = sum + R[j] * R[j];
    // The magnitude over ndof components; e.g. R = (3, 4, 0) gives 5.
    r = std::sqrt(sum);
}

void support_reactions(const std::string& dir, const File& el, LiteralTables& t, int32_t stride)
{
    const ControlData& c = control_data;
    // There are nrestr + nelast slots, filled with support nodes in increasing number until full;
    // unfilled slots keep node 0.
    const int32_t count = c.nrestr + c.nelast;
    t.supports.assign(std::size_t(count > 0 ? count : 0), SupportExtremes{});
    std::size_t next = 0;
    for (int32_t n = 1; n <= c.nnodes && next < t.supports.size(); ++n)
        if (restrained(n) || elastic(n))
            t.supports[next++].node = n;
    for (std::size_t slot = 0; slot < t.supports.size(); slot += std::size_t(stride)) {
        SupportExtremes& s = t.supports[slot];
        // Node 0 marks the first unfilled slot, so the walk ends there.
        if (s.node == 0)
            break;
        float amplitude[3] = {0, 0, 0};
        // The amplitude is floats ndof to 2*ndof-1 of the node's p.unf record, which uses
        // u01.unf's 32*ndof record size without steps.
        if (elastic(s.node) && c.load_law > 0) {
            File p = open_file(dir + "p.unf");
            float v[6];
            read_at(p, int64_t(s.node - 1) * 32 * c.ndof, v, std::size_t(8 * c.ndof));
            for (int j = 0; j < c.ndof; ++j)
                amplitude[j] = v[c.ndof + j];
            close_file(p);
        }
        float R[3], r;
        reaction_at_step(el, t, s.node, 0, amplitude, R, r);
        // Step 0 seeds both extremes at time 0; later steps must be strictly larger or smaller, so
        // ties keep the earliest step.
        s.max_reaction = s.min_reaction = r;
        std::memcpy(s.max_components, R, sizeof R);
        std::memcpy(s.min_components, R, sizeof R);
        s.max_time = s.min_time = 0;
        for (int32_t k = 1; k < c.nsteps; ++k) {
            reaction_at_step(el, t, s.node, k, amplitude, R, r);
            if (r > s.max_reaction) {
                s.max_reaction = r;
                std::memcpy(s.max_components, R, sizeof R);
                s.max_time = step_time(k);
            }
            if (r < s.min_reaction) {
                s.min_reaction = r;
                std::memcpy(s.min_components, R, sizeof R);
                s.min_time = step_time(k);
            }
        }
    }
}

}  // namespace

// Order matters: support_reactions reads the incident slots node_incidences fills, and the element
// records are read from one el.unf descriptor that element_stresses and support_reactions share.
void literal_load(const std::string& directory, LiteralTables& t, int32_t stride)
{
    node_incidences(directory, t);
    node_displacements(directory, t, stride);
    element_end_nodes(directory, t);
    File el = open_file(directory + "el.unf");
    element_stresses(el, t, stride);
    support_reactions(directory, el, t, stride);
    close_file(el);
}
