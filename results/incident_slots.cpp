/*
 * Holds a node's slots in the inside_ array while they fit and in a heap_ block beyond that. A
 * non-null heap_ is the only sign of heap storage, and data() chooses between the two by it.
 * Copies go through copy_from, which sizes the storage with assign and then copies into it, while
 * moves hand over the heap block and the inside array.
 */
#include "results/incident_slots.h"

#include <algorithm>
#include <new>

IncidentSlots::IncidentSlots(std::initializer_list<int32_t> slots)
{
    copy_from(slots.begin(), slots.size());
}

IncidentSlots::IncidentSlots(const IncidentSlots& other)
{
    copy_from(other.data(), other.size_);
}

IncidentSlots::IncidentSlots(IncidentSlots&& other) noexcept
{
    *this = std::move(other);
}

IncidentSlots& IncidentSlots::operator=(const IncidentSlots& other)
{
    if (this != &other) {
        // Copying into a temporary and then moving it means a failed allocation leaves *this as it
        // was.
        IncidentSlots copy(other);
        *this = std::move(copy);
    }
    return *this;
}

IncidentSlots& IncidentSlots::operator=(IncidentSlots&& other) noexcept
{
    if (this == &other)
        return *this;
    release();
    size_ = other.size_;
    heap_ = other.heap_;
    // The whole inside array is copied, because an inline source keeps its slots there.
    std::copy(other.inside_, other.inside_ + room_inside, inside_);
    // The other is left empty, its heap block now ours.
    other.size_ = 0;
    other.heap_ = nullptr;
    return *this;
}

void IncidentSlots::assign(std::size_t n, int32_t value)
{
    // The block is allocated before release, so a std::bad_alloc leaves the old slots in place.
    int32_t* block = n > room_inside ? new int32_t[n] : nullptr;
    release();
    heap_ = block;
    size_ = n;
    std::fill(data(), data() + n, value);
}

void IncidentSlots::release()
{
    delete[] heap_;
    heap_ = nullptr;
    size_ = 0;
}

void IncidentSlots::copy_from(const int32_t* slots, std::size_t n)
{
    assign(n, 0);
    std::copy(slots, slots + n, data());
}

bool operator==(const IncidentSlots& a, const IncidentSlots& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool operator==(const IncidentSlots& a, const std::vector<int32_t>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
