/*
 * Fingerprints and sizes the extreme tables. tables_digest feeds bytes into a 64-bit FNV-1a hash:
 * every node's incident list, then the extremes, element records and support records at each
 * stride-th index. tables_bytes adds up the record sizes, incident lists that outgrow a record's
 * own room, and the restraint and elastic-constant tables.
 */
#include <cstring>

#include "bench/bench_phases.h"

namespace {

void add(uint64_t& h, const void* data, std::size_t bytes)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ULL;
    }
}

}  // namespace

uint64_t tables_digest(const std::vector<NodeExtremes>& nodes, const std::vector<ElementExtremes>& elements,
                       const std::vector<SupportExtremes>& supports, int32_t stride)
{
    // A stride of 0 or below counts as 1; with stride 4 on 10 nodes, nodes 0, 4 and 8 are hashed.
    const std::size_t step = std::size_t(stride > 1 ? stride : 1);
    // Only ndof 3 hashes three components; any other value hashes two, at 4 bytes each.
    const std::size_t nd = control_data.ndof == 3 ? 3 : 2;
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const NodeExtremes& n : nodes)
        add(h, n.incident_elements.data(), n.incident_elements.size() * 4);
    for (std::size_t i = 0; i < nodes.size(); i += step) {
        add(h, nodes[i].extreme_displacement, nd * 4);
        add(h, nodes[i].extreme_time, nd * 4);
    }
    for (std::size_t i = 0; i < elements.size(); i += step)
        add(h, &elements[i], sizeof elements[i]);
    // Stops at the first visited support whose node is 0, so no record after it is hashed.
    for (std::size_t i = 0; i < supports.size() && supports[i].node != 0; i += step)
        add(h, &supports[i], sizeof supports[i]);
    return h;
}

int64_t tables_bytes(const std::vector<NodeExtremes>& nodes, const std::vector<ElementExtremes>& elements,
                     const std::vector<SupportExtremes>& supports)
{
    int64_t b = int64_t(nodes.size() * sizeof(NodeExtremes) + elements.size() * sizeof(ElementExtremes) +
                        supports.size() * sizeof(SupportExtremes));
    for (const NodeExtremes& n : nodes)  // the slots beyond a record's own room
        if (n.incident_elements.size() > IncidentSlots::room_inside)
            b += int64_t(n.incident_elements.size() * 4);
    b += int64_t(restraint_flags.size() * 4 + elastic_constants.size() * 4);
    return b;
}
