// Framed and fixed record layouts of the result files (little-endian).
#include <bit>
#include <cstring>

#include "tools/writer/workdir_writer.h"

static_assert(std::endian::native == std::endian::little, "the result files are little-endian");

void append_framed_record(std::string& out, const void* data, uint32_t bytes)
{
    char count[4];
    std::memcpy(count, &bytes, 4);
    out.append(count, 4);
    out.append(static_cast<const char*>(data), bytes);
    out.append(count, 4);
}

void encode_element_record(char* record, int32_t ndof, const ElementStep& s)
{
    const int nd = ndof < 0 ? 0 : (ndof > 3 ? 3 : ndof);
    char* p = record;
    auto put = [&p](const void* v) {
        std::memcpy(p, v, 4);
        p += 4;
    };
    for (int j = 0; j < nd; ++j)
        put(&s.direction[j]);
    // Directions beyond 3 (outside the data model) stay zero.
    p = record + 4 * int64_t(ndof < 0 ? 0 : ndof);
    put(&s.item_1);
    put(&s.axial_force);
    put(&s.item_3);
    put(&s.stress);  // item_4: the stress as step 0 reads it
    put(&s.item_5);
    put(&s.stress);  // item_6: the stress as later steps read it
    put(&s.item_7);
}
