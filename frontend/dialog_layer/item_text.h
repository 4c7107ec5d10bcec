// One item text of a list, a drop-down or a tab: 16 bytes, the text itself
// when it has at most 15 bytes (every number of the page lists), else a
// pointer to its own copy. Half the room of a std::string, so a list of a
// million items fills half as many pages.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class ItemText {
public:
    ItemText() { bytes_[inline_capacity] = 0; }
    ItemText(std::string_view text) { set(text); }  // NOLINT: as a string converts
    ItemText(const ItemText& other) : ItemText(other.view()) {}
    ItemText(ItemText&& other) noexcept
    {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.bytes_[inline_capacity] = 0;
    }
    ItemText& operator=(const ItemText& other)
    {
        if (this != &other) {
            ItemText copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    ItemText& operator=(ItemText&& other) noexcept
    {
        if (this != &other) {
            release();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.bytes_[inline_capacity] = 0;
        }
        return *this;
    }
    ~ItemText() { release(); }

    std::string_view view() const
    {
        if (on_heap())
            return {heap_data(), heap_size()};
        return {bytes_, static_cast<std::size_t>(static_cast<unsigned char>(bytes_[inline_capacity]))};
    }
    operator std::string() const { return std::string(view()); }  // NOLINT
    friend bool operator<(const ItemText& a, const ItemText& b) { return a.view() < b.view(); }

private:
    static constexpr std::size_t inline_capacity = 15;
    static constexpr char heap_mark = static_cast<char>(0xFF);

    bool on_heap() const { return bytes_[inline_capacity] == heap_mark; }
    const char* heap_data() const
    {
        char* p;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    std::size_t heap_size() const
    {
        std::uint32_t n;
        std::memcpy(&n, bytes_ + sizeof(char*), sizeof n);
        return n;
    }
    void set(std::string_view text)
    {
        if (text.size() <= inline_capacity) {
            std::memcpy(bytes_, text.data(), text.size());
            bytes_[inline_capacity] = static_cast<char>(text.size());
            return;
        }
        char* p = new char[text.size()];
        std::memcpy(p, text.data(), text.size());
        const auto n = static_cast<std::uint32_t>(text.size());
        std::memcpy(bytes_, &p, sizeof p);
        std::memcpy(bytes_ + sizeof(char*), &n, sizeof n);
        bytes_[inline_capacity] = heap_mark;
    }
    void release()
    {
        if (on_heap())
            delete[] heap_data();
        bytes_[inline_capacity] = 0;
    }

    char bytes_[inline_capacity + 1];
};

static_assert(sizeof(ItemText) == 16);
