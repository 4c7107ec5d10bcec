// The incidence slots of one node: maxinc element numbers, 0 for an empty
// slot. A value like a vector of int32_t, but a node's few slots live in the
// node's own record: a million nodes are then one table, not a million
// separate allocations. Longer lists (maxinc beyond the room inside) go to
// the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class IncidentSlots {
public:
    using value_type = int32_t;
    using size_type = std::size_t;
    using iterator = int32_t*;
    using const_iterator = const int32_t*;

    IncidentSlots() = default;
    IncidentSlots(std::initializer_list<int32_t> slots);
    IncidentSlots(const IncidentSlots& other);
    IncidentSlots(IncidentSlots&& other) noexcept;
    IncidentSlots& operator=(const IncidentSlots& other);
    IncidentSlots& operator=(IncidentSlots&& other) noexcept;
    ~IncidentSlots() { release(); }

    // n slots, each `value`; std::bad_alloc when the heap has no room for them.
    void assign(std::size_t n, int32_t value);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    int32_t* data() { return on_heap() ? heap_ : inside_; }
    const int32_t* data() const { return on_heap() ? heap_ : inside_; }
    int32_t* begin() { return data(); }
    int32_t* end() { return data() + size_; }
    const int32_t* begin() const { return data(); }
    const int32_t* end() const { return data() + size_; }
    int32_t& operator[](std::size_t i) { return data()[i]; }
    const int32_t& operator[](std::size_t i) const { return data()[i]; }

    friend bool operator==(const IncidentSlots& a, const IncidentSlots& b);
    friend bool operator==(const IncidentSlots& a, const std::vector<int32_t>& b);

    static constexpr std::size_t room_inside = 8;

private:
    bool on_heap() const { return heap_ != nullptr; }
    void release();
    void copy_from(const int32_t* slots, std::size_t n);

    std::size_t size_ = 0;
    int32_t* heap_ = nullptr;  // the slots when there are more than fit inside
    int32_t inside_[room_inside] = {};
};
