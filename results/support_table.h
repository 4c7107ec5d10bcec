// Support nodes: the two support tests and the building of support_table.
#pragma once

#include <cstdint>
#include <string>

// A non-zero restraint flag in some direction 1..ndof.
bool is_restrained_node(int32_t node);
// An elastic constant that does not compare equal to 0 in some direction
// 1..ndof (a NaN counts as non-zero, -0.0 as zero).
bool is_elastic_node(int32_t node);

// support_count := nrestr + nelast; support_table gets that many slots, the
// support nodes in ascending order, then left-over slots of node 0.
// `directory` names comdin.dat when the records give more support nodes
// than slots (which only an inconsistent control file can).
void build_support_table(const std::string& directory);

// The slots before the first left-over slot.
int32_t filled_support_slots();
