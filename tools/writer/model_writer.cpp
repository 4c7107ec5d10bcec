// A small model held in memory, written whole.
#include <cstring>
#include <stdexcept>

#include "tools/writer/output_file.h"
#include "tools/writer/workdir_writer.h"

namespace {

// Negative counts act as zero.
std::size_t count(int32_t n) { return n > 0 ? std::size_t(n) : 0; }
// One step is stored even for nsteps of 0 or 1.
std::size_t stored_steps(const WorkdirControl& c) { return c.nsteps > 1 ? std::size_t(c.nsteps) : 1; }

// Throws before anything is written when a vector no longer matches the control counts, for
// example after nnodes changes without a new size_model call. Load amplitudes are checked only
// when p.unf will be written, and incidence list lengths are not compared with maxinc.
void check_sizes(const WorkdirModel& m)
{
    const WorkdirControl& c = m.control;
    const std::size_t nn = count(c.nnodes), ne = count(c.nelem), nd = count(c.ndof), ns = stored_steps(c);
    if (m.incidences.size() != nn || m.node1.size() != ne || m.node2.size() != ne ||
        m.displacements.size() != ns * nn * nd || m.element_steps.size() != ns * ne ||
        (m.write_p_unf && m.load_amplitudes.size() != nn * nd))
        throw std::runtime_error("workdir model: vector sizes do not match its control values (call size_model)");
}

// One framed record per node, holding its incidence slots as 32-bit integers.
void write_incidences(const std::string& path, const WorkdirModel& m)
{
    std::string out;
    for (const std::vector<int32_t>& list : m.incidences)
        append_framed_record(out, list.data(), uint32_t(list.size() * 4));
    write_whole_file(path, out);
}

void write_end_nodes(const std::string& path, const WorkdirModel& m)
{
    std::string out;
    for (std::size_t e = 0; e < m.node1.size(); ++e) {
        // Six 32-bit words per element: the two end nodes, then four zeros.
        int32_t data[6] = {m.node1[e], m.node2[e], 0, 0, 0, 0};
        append_framed_record(out, data, sizeof data);
    }
    write_whole_file(path, out);
}

// Displacements run step by step, node by node, direction by direction, so each run of nd floats
// fills the start of one fixed record and the rest of that record stays zero.
void write_displacements(const std::string& path, const WorkdirModel& m)
{
    const std::size_t nd = count(m.control.ndof);
    const std::size_t rec = std::size_t(u01_record_bytes(m.control.ndof));
    // Guard for ndof 0, where no records are written.
    const std::size_t records = nd ? m.displacements.size() / nd : 0;
    std::string out(records * rec, '\0');
    for (std::size_t r = 0; r < records; ++r)
        for (std::size_t i = 0; i < nd; ++i)
            std::memcpy(&out[r * rec + 4 * i], &m.displacements[r * nd + i], 4);
    write_whole_file(path, out);
}

void write_element_results(const std::string& path, const WorkdirModel& m)
{
    const std::size_t rec = std::size_t(el_record_bytes(m.control.ndof));
    std::string out(m.element_steps.size() * rec, '\0');
    for (std::size_t r = 0; r < m.element_steps.size(); ++r)
        encode_element_record(&out[r * rec], m.control.ndof, m.element_steps[r]);
    write_whole_file(path, out);
}

// Amplitudes go in the second group of nd words of each node's record, at offset 4 * (nd + j); the
// first nd words stay zero.
void write_load_amplitudes(const std::string& path, const WorkdirModel& m)
{
    const std::size_t nd = count(m.control.ndof), nn = count(m.control.nnodes);
    const std::size_t rec = std::size_t(p_record_bytes(m.control.ndof));
    std::string out(nn * rec, '\0');
    for (std::size_t n = 0; n < nn; ++n)
        for (std::size_t j = 0; j < nd; ++j)
            std::memcpy(&out[n * rec + 4 * (nd + j)], &m.load_amplitudes[n * nd + j], 4);
    write_whole_file(path, out);
}

}  // namespace

// Discards earlier contents and zero-fills every vector to the control counts, giving each node
// maxinc incidence slots.
void size_model(WorkdirModel& m)
{
    const WorkdirControl& c = m.control;
    const std::size_t nn = count(c.nnodes), ne = count(c.nelem), nd = count(c.ndof), ns = stored_steps(c);
    m.incidences.assign(nn, std::vector<int32_t>(count(c.maxinc), 0));
    m.node1.assign(ne, 0);
    m.node2.assign(ne, 0);
    m.displacements.assign(ns * nn * nd, 0.0f);
    m.element_steps.assign(ns * ne, ElementStep{});
    m.load_amplitudes.assign(nn * nd, 0.0f);
}

float& displacement_at(WorkdirModel& m, int32_t step, int32_t node, int32_t direction)
{
    const std::size_t nn = count(m.control.nnodes), nd = count(m.control.ndof);
    // Index (step * nnodes + node - 1) * ndof + direction - 1 with 1-based node and direction;
    // with 30 nodes and 3 directions, step 2, node 5, direction 3 gives (60 + 4) * 3 + 2 = 194.
    // at() throws std::out_of_range past the end.
    return m.displacements.at((std::size_t(step) * nn + std::size_t(node - 1)) * nd + std::size_t(direction - 1));
}

ElementStep& element_step_at(WorkdirModel& m, int32_t step, int32_t element)
{
    return m.element_steps.at(std::size_t(step) * count(m.control.nelem) + std::size_t(element - 1));
}

float& load_amplitude_at(WorkdirModel& m, int32_t node, int32_t direction)
{
    return m.load_amplitudes.at(std::size_t(node - 1) * count(m.control.ndof) + std::size_t(direction - 1));
}

void write_workdir(const std::string& directory, const WorkdirModel& m)
{
    // Sizes are checked before the directory is created.
    check_sizes(m);
    make_directory(directory);
    write_control_file(path_in(directory, "comdin.dat"), m.control);
    if (m.write_title_file) {
        const std::string& t = m.control.title_file_path;
        // An absolute title path is used as given; a relative one goes inside the directory.
        write_title_file(!t.empty() && t[0] == '/' ? t : path_in(directory, t), m.title_comments, m.title);
    }
    write_incidences(path_in(directory, "nei.unf"), m);
    write_end_nodes(path_in(directory, "elem0.unf"), m);
    write_displacements(path_in(directory, "u01.unf"), m);
    write_element_results(path_in(directory, "el.unf"), m);
    if (m.write_p_unf)
        write_load_amplitudes(path_in(directory, "p.unf"), m);
}
