// Memory of the large per-entity tables. A table of a million nodes takes
// tens of thousands of small pages, each a page fault when first touched;
// the kernel may back such a table with huge pages instead, a few dozen
// faults for the same memory. Only a hint: contents and sizes stay the same.
#pragma once

#include <cstddef>
#include <vector>

// Asks for huge pages over the whole huge pages inside [data, data + bytes),
// for a table not touched yet. Small tables are left as they are.
void advise_table_memory(const void* data, std::size_t bytes);

// Reserves room for n entries and gives it the advice. Throws as reserve does.
template <class T>
void reserve_table(std::vector<T>& table, std::size_t n)
{
    table.reserve(n);
    advise_table_memory(table.data(), table.capacity() * sizeof(T));
}
