// The example frame: a small load case with plausible values.
#include <cmath>
#include <numbers>

#include "tools/writer/workdir_writer.h"

namespace {

constexpr int lines_x = 3, lines_y = 2, levels = 5;  // base + four floors
constexpr int nodes_per_level = lines_x * lines_y;
// The ramp spans half a period and ends at step 40, where the sine first comes back to zero.
constexpr int steps = 200, period = 80, ramp = 40;
constexpr float bay_x = 6.0f, bay_y = 5.0f, storey = 3.5f;

// Numbers nodes from 1, level by level, then by Y line, then by X line; level 1, ix 2, iy 1 gives
// 1 + 6 + 3 + 2 = 12.
int node_number(int level, int ix, int iy) { return 1 + level * nodes_per_level + iy * lines_x + ix; }

// Inverse of node_number, in metres: node 12 gives i = 11, level 1, in_level 5, so x = 6 * 2 = 12,
// y = 5 * 1 = 5, z = 3.5.
void node_position(int node, float xyz[3])
{
    const int i = node - 1, level = i / nodes_per_level, in_level = i % nodes_per_level;
    xyz[0] = bay_x * float(in_level % lines_x);
    xyz[1] = bay_y * float(in_level / lines_x);
    xyz[2] = storey * float(level);
}

// The load history: a sine ramped up over the first half period, computed
// from the step within the period so that later periods repeat exactly.
float load_factor(int step, float shift)
{
    // Step 20 gives angle pi/2 and ramp 0.5, so 0.5; step 100 wraps to 20 within the period and
    // gives 1.
    const float angle = 2.0f * std::numbers::pi_v<float> * float(step % period) / float(period) + shift;
    const float r = step < ramp ? float(step) / float(ramp) : 1.0f;
    return r * std::sin(angle);
}

// Elements 1 to 24 are columns from each node to the one above, and 25 to 40 are beams along X on
// each upper level; there are no Y beams. Clearing the zero-filled vectors from size_model and
// pushing exactly 40 pairs keeps check_sizes satisfied.
void add_frame_topology(WorkdirModel& m)
{
    m.node1.clear();
    m.node2.clear();
    for (int level = 0; level + 1 < levels; ++level)  // columns
        for (int iy = 0; iy < lines_y; ++iy)
            for (int ix = 0; ix < lines_x; ++ix) {
                m.node1.push_back(node_number(level, ix, iy));
                m.node2.push_back(node_number(level + 1, ix, iy));
            }
    for (int level = 1; level < levels; ++level)  // beams along X
        for (int iy = 0; iy < lines_y; ++iy)
            for (int ix = 0; ix + 1 < lines_x; ++ix) {
                m.node1.push_back(node_number(level, ix, iy));
                m.node2.push_back(node_number(level, ix + 1, iy));
            }
}

// Writes each element number into the first zero slot of both end nodes' lists, in element order.
// The lists must already hold maxinc slots from size_model, and an element finding no zero slot is
// not recorded. With maxinc 4, a middle node on levels 1 to 3 fills all four: two columns and two
// beams.
void add_incidences(WorkdirModel& m)
{
    for (std::size_t e = 0; e < m.node1.size(); ++e)
        for (int end = 0; end < 2; ++end) {
            std::vector<int32_t>& list = m.incidences[std::size_t((end ? m.node2[e] : m.node1[e]) - 1)];
            for (int32_t& slot : list)
                if (slot == 0) {
                    slot = int32_t(e + 1);
                    break;
                }
        }
}

// Base nodes keep size_model's zeros except Z of the spring nodes 5 and 6, which the last loop
// sets; at step 20 that is -0.002 * 1.25 = -0.0025.
void add_displacements(WorkdirModel& m)
{
    // Height is 14 m, so h runs from 0 at the base to 1 at the roof.
    const float height = storey * float(levels - 1);
    for (int k = 0; k < steps; ++k)
        for (int n = 1; n <= m.control.nnodes; ++n) {
            float xyz[3];
            node_position(n, xyz);
            const float h = xyz[2] / height;
            if (h == 0.0f)
                continue;  // the base does not move
            const float sway = load_factor(k, 0.0f), twist = load_factor(k, 0.7f);
            // X sway grows with height, and (x / bay_x - 1) is -1, 0 or 1 across the three X
            // lines, so the Y and vertical terms turn each floor about its middle line.
            displacement_at(m, k, n, 1) = 0.045f * h * sway;
            displacement_at(m, k, n, 2) = 0.012f * h * twist * (xyz[0] / bay_x - 1.0f);
            displacement_at(m, k, n, 3) = -0.0004f * h * (1.0f + 0.3f * sway * (xyz[0] / bay_x - 1.0f));
        }
    // The elastic base nodes move a little on their springs.
    for (int k = 0; k < steps; ++k)
        for (int n : {5, 6})
            displacement_at(m, k, n, 3) = -0.002f * (1.0f + 0.5f * load_factor(k, 0.0f));
}

void add_element_results(WorkdirModel& m)
{
    for (int e = 1; e <= m.control.nelem; ++e) {
        float a[3], b[3];
        node_position(m.node1[std::size_t(e - 1)], a);
        node_position(m.node2[std::size_t(e - 1)], b);
        const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Only columns have a Z extent, since X beams join nodes on one level.
        const bool column = d[2] != 0.0f;
        const float area = column ? 0.012f : 0.008f;
        // node1 is the lower end of a column, so gravity carries -180 per level above; a base
        // column gets -720.
        const int level = (m.node1[std::size_t(e - 1)] - 1) / nodes_per_level;
        const float gravity = column ? -180.0f * float(levels - 1 - level) : 0.0f;
        // Column swing scales with the levels above and changes sign across the X lines, vanishing
        // on the middle one; every beam swings by 35.
        const float swing = column ? 60.0f * float(levels - 1 - level) * (a[0] / bay_x - 1.0f) : 35.0f;
        for (int k = 0; k < steps; ++k) {
            ElementStep& s = element_step_at(m, k, e);
            for (int j = 0; j < 3; ++j)
                s.direction[j] = d[j] / len;
            s.axial_force = gravity + swing * load_factor(k, 0.0f);
            s.item_1 = len;
            s.item_3 = column ? 1 : 2;
            // Stresses as the solver prints them, to 0.1 kN/m2.
            s.stress = std::round(10.0f * s.axial_force / area) / 10.0f;
            s.item_5 = area;
            s.item_7 = 0.0f;
        }
    }
}

}  // namespace

// Counts must be set before size_model, and size_model must run before the add_ functions and
// load_amplitude_at, which index its vectors through at(). The element count is 4 * 6 columns + 4
// * 2 * 2 beams = 40.
WorkdirModel example_frame_model()
{
    WorkdirModel m;
    WorkdirControl& c = m.control;
    c.nnodes = levels * nodes_per_level;
    c.nelem = (levels - 1) * nodes_per_level + (levels - 1) * lines_y * (lines_x - 1);
    c.ndof = 3;
    c.maxinc = 4;
    c.load_law = 1;
    c.dt = 0.01f;
    c.nsteps = steps;
    c.omega = 2.0f * std::numbers::pi_v<float> * 1.25f;
    c.phase = 0.0f;
    c.restraints = {RestraintRecord{1, {1, 1, 1}}, RestraintRecord{2, {1, 1, 1}}, RestraintRecord{3, {1, 1, 1}},
                    RestraintRecord{4, {1, 1, 1}}};
    // Nodes 1 to 4 are fully fixed; base nodes 5 and 6 sit on springs, node 5 only vertically.
    c.elastics = {ElasticRecord{5, {0.0f, 0.0f, 85000.0f}}, ElasticRecord{6, {12000.0f, 12000.0f, 85000.0f}}};
    size_model(m);
    m.title_comments = {"// Example load case written by write_workdir", "// 3D frame, 2 x 1 bays, 4 storeys"};
    m.title = "Four-storey frame, sine base excitation";
    add_frame_topology(m);
    add_incidences(m);
    add_displacements(m);
    add_element_results(m);
    for (int j = 1; j <= 3; ++j) {
        // Loads only the two spring nodes: 40 vertically on both, plus 15 along X and Y on node 6.
        load_amplitude_at(m, 5, j) = j == 3 ? 40.0f : 0.0f;
        load_amplitude_at(m, 6, j) = j == 3 ? 40.0f : 15.0f;
    }
    return m;
}
