/*
 * Checks three searches over a float array (largest value, largest magnitude, smallest value).
 * Each returns the extreme and writes the 1-based positions of every element equal to it, along
 * with their count. The run helper gives each search two guard slots past n, all preset to -99,
 * and fails if anything past the count is written. The tables cover ties, NaN inside and at the
 * start of the input, signed zeros, single elements, and zero or negative lengths with a null
 * array.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "results/extreme_search.h"

namespace {

const float nan = std::numeric_limits<float>::quiet_NaN();

enum Search { max_search, max_abs_search, min_search };

struct Found {
    float a;
    std::vector<int32_t> indices;
};

// Runs a search with room for n indices plus guards that must stay untouched.
Found run(Search search, const std::vector<float>& x)
{
    const int32_t n = static_cast<int32_t>(x.size());
    // Two slots beyond n stay as guards, and -99 can never be a 1-based position, so any write
    // outside the list shows up here.
    std::vector<int32_t> room(x.size() + 2, -99);
    // Preset to -1 so that a search which never sets the count fails the range check below.
    int32_t count = -1;
    float a = 0.0f;
    switch (search) {
    case max_search: a = max_with_indices(n, x.data(), room.data(), count); break;
    case max_abs_search: a = max_abs_with_indices(n, x.data(), room.data(), count); break;
    case min_search: a = min_with_indices(n, x.data(), room.data(), count); break;
    }
    EXPECT_GE(count, 0);
    EXPECT_LE(count, n);
    // For example, with n = 4 and count 2, slots 2 to 5 (two of them guards) must all still hold
    // -99.
    for (std::size_t i = count; i < room.size(); ++i)
        EXPECT_EQ(room[i], -99) << "written past the list at " << i;
    return {a, std::vector<int32_t>(room.begin(), room.begin() + count)};
}

TEST(ExtremeSearch, ListsEveryIndexReachingTheExtreme)
{
    struct Case { Search search; std::vector<float> x; float a; std::vector<int32_t> list; };
    // Positions are 1-based, so in {3, 7, 7, 1} the maximum 7 sits at 2 and 3. A NaN after the
    // first value never matches or replaces the extreme, so {2, nan, 5} gives 5 at position 3.
    const Case cases[] = {
        {max_search, {3, 7, 7, 1}, 7, {2, 3}},
        {min_search, {3, 7, 7, 1}, 1, {4}},
        {max_abs_search, {-5, 5, 2}, 5, {1, 2}},
        {max_search, {4, 4, 4, 4, 4}, 4, {1, 2, 3, 4, 5}},
        {min_search, {-2, -2, -2}, -2, {1, 2, 3}},
        {max_abs_search, {-1.5f, -1.5f}, 1.5f, {1, 2}},
        {max_search, {2, nan, 5}, 5, {3}},
        {min_search, {2, nan, 5}, 2, {1}},
        {max_abs_search, {2, nan, -5}, 5, {3}},
        {max_search, {9}, 9, {1}},
        {min_search, {-3}, -3, {1}},
        {max_abs_search, {-3}, 3, {1}},
        {max_search, {1, 9, 2, 9, 9}, 9, {2, 4, 5}},
        {min_search, {0, -1, 3, -1}, -1, {2, 4}},
        {max_abs_search, {0.0f, -0.0f}, 0.0f, {1, 2}},
    };
    for (const Case& c : cases) {
        const Found f = run(c.search, c.x);
        EXPECT_EQ(f.a, c.a) << "search " << c.search << " first value " << c.x[0];
        EXPECT_EQ(f.indices, c.list) << "search " << c.search << " first value " << c.x[0];
    }
}

TEST(ExtremeSearch, SignedExtremeComesFromFirstListedIndex)
{
    const std::vector<float> x = {-5, 5, 2};
    const Found f = run(max_abs_search, x);
    ASSERT_FALSE(f.indices.empty());
    EXPECT_EQ(x[f.indices[0] - 1], -5.0f);
    EXPECT_FALSE(std::signbit(f.a)) << "a magnitude is never negative";
}

TEST(ExtremeSearch, NegativeAndPositiveZeroAreEqual)
{
    const Found f = run(max_search, {-0.0f, +0.0f});
    EXPECT_EQ(f.a, 0.0f);
    // -0.0 and +0.0 compare equal, so the second zero ties instead of replacing the first. The
    // sign of the first zero survives and both positions are listed.
    EXPECT_TRUE(std::signbit(f.a)) << "the first zero stays: no strict gain";
    EXPECT_EQ(f.indices, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(run(min_search, {+0.0f, -0.0f}).indices, (std::vector<int32_t>{1, 2}));
}

TEST(ExtremeSearch, NaNFirstValueGivesNaNAndEmptyList)
{
    for (Search s : {max_search, max_abs_search, min_search}) {
        const Found f = run(s, {nan, 1, 2});
        EXPECT_TRUE(std::isnan(f.a)) << s;
        EXPECT_TRUE(f.indices.empty()) << s;
        EXPECT_TRUE(run(s, {nan}).indices.empty()) << s;
    }
}

TEST(ExtremeSearch, EmptyInputReadsAndWritesNothing)
{
    int32_t room[2] = {-99, -99};
    // A null array shows that no element is read when n is zero or negative.
    for (int32_t n : {0, -1, -100}) {
        int32_t count = 7;
        EXPECT_EQ(max_with_indices(n, nullptr, room, count), 0.0f);
        EXPECT_EQ(count, 0);
        count = 7;
        EXPECT_EQ(max_abs_with_indices(n, nullptr, room, count), 0.0f);
        EXPECT_EQ(count, 0);
        count = 7;
        EXPECT_EQ(min_with_indices(n, nullptr, room, count), 0.0f);
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(room[0], -99);
    EXPECT_EQ(room[1], -99);
}

}  // namespace
