#include "results/table_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::uintptr_t huge_page = std::uintptr_t(2) << 20;

}  // namespace

void advise_table_memory(const void* data, std::size_t bytes)
{
    // Below two huge pages the small pages at both ends would be most of it.
    if (bytes < 2 * huge_page)
        return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + huge_page - 1) & ~(huge_page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge_page - 1);
    if (end <= begin)
        return;
    // A kernel without transparent huge pages refuses the advice; the table
    // then simply keeps small pages.
    (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
