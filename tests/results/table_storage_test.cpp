// The storage under the load's tables: a node's incidence slots kept as a
// value inside its record, and fixed records served through one block.
#include "tests/results/result_fixture.h"

#include <algorithm>
#include <random>
#include <utility>

#include "results/incident_slots.h"

namespace {

std::vector<int32_t> numbered(std::size_t n)
{
    std::vector<int32_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = int32_t(100 + i);
    return v;
}

IncidentSlots slots_of(const std::vector<int32_t>& v)
{
    IncidentSlots s;
    s.assign(v.size(), 0);
    std::copy(v.begin(), v.end(), s.data());
    return s;
}

// Sizes inside the record's room, at its edge and beyond it (on the heap).
TEST(IncidentSlots, BehaveAsValuesAtEverySize)
{
    for (std::size_t n : {std::size_t(0), std::size_t(1), IncidentSlots::room_inside, IncidentSlots::room_inside + 1,
                          std::size_t(40)}) {
        SCOPED_TRACE(n);
        const std::vector<int32_t> want = numbered(n);
        IncidentSlots a = slots_of(want);
        EXPECT_EQ(a, want);
        EXPECT_EQ(a.size(), n);
        EXPECT_EQ(a.empty(), n == 0);

        IncidentSlots copy = a;
        if (n > 0)
            copy[0] = -1;
        EXPECT_EQ(a, want) << "a copy shares nothing with its original";

        IncidentSlots moved = std::move(a);
        EXPECT_EQ(moved, want);
        EXPECT_TRUE(a.empty());

        IncidentSlots assigned = slots_of(numbered(3));
        assigned = moved;
        EXPECT_EQ(assigned, want);
        assigned = std::move(assigned);
        EXPECT_EQ(assigned, want);

        // A shorter list replaces a longer one whole, and the other way round.
        assigned.assign(2, 7);
        EXPECT_EQ(assigned, (std::vector<int32_t>{7, 7}));
        assigned = moved;
        EXPECT_EQ(assigned, want);
        EXPECT_NE(assigned, numbered(n + 1));
    }
    // Vectors of records grow by moving them: every list survives.
    std::vector<IncidentSlots> many;
    for (std::size_t n = 0; n < 30; ++n)
        many.push_back(slots_of(numbered(n)));
    for (std::size_t n = 0; n < 30; ++n)
        EXPECT_EQ(many[n], numbered(n));
    EXPECT_EQ(IncidentSlots({3, 0, 5}), (std::vector<int32_t>{3, 0, 5}));
}

class RecordBlockTest : public ResultFilesTest {
public:
    static constexpr int64_t record_bytes = 96;

    // Records 1..count, each item its record number times 1000 plus its place.
    ResultFile write_records(int64_t count, int64_t extra_bytes = 0)
    {
        Bytes b;
        for (int64_t r = 1; r <= count; ++r)
            for (int64_t i = 0; i < record_bytes / 4; ++i)
                b.put_int(int32_t(r * 1000 + i));
        b.data.append(std::size_t(extra_bytes), 'x');
        write_file(dir + "p.unf", b);
        return open_existing_result_file(dir + "p.unf", 7);
    }
};

// Any order of records, near and far apart, gives what a read of each gives.
TEST_F(RecordBlockTest, ServesEveryRecordAsItsOwnRead)
{
    const int64_t count = 3000;  // several blocks
    ResultFile file = write_records(count);
    std::vector<int64_t> order;
    for (int64_t r = 1; r <= count; r += 7)
        order.push_back(r);
    std::vector<int64_t> backwards(order.rbegin(), order.rend());
    std::vector<int64_t> shuffled = order;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    std::vector<int64_t> edges = {count, 1, count, 2, count - 1};
    for (const std::vector<int64_t>* records : {&order, &backwards, &shuffled, &edges}) {
        RecordBlock block;
        for (int64_t r : *records) {
            int32_t got[6] = {}, want[6] = {};
            read_fixed_record_front(file, block, r, record_bytes, got, sizeof got);
            read_fixed_record_front(file, r, record_bytes, want, sizeof want);
            ASSERT_TRUE(std::equal(got, got + 6, want)) << "record " << r;
            EXPECT_EQ(got[0], r * 1000);
        }
    }
    close_result_file(file);
}

// A record beyond the file or cut short by its end is error 36, also when
// the block already holds the record before it.
TEST_F(RecordBlockTest, RecordNotWholeInTheFileIsError36)
{
    ResultFile file = write_records(5, record_bytes / 2);
    RecordBlock block;
    int32_t front[2] = {};
    read_fixed_record_front(file, block, 5, record_bytes, front, sizeof front);
    for (int64_t r : {6, 7, 100}) {
        try {
            read_fixed_record_front(file, block, r, record_bytes, front, sizeof front);
            ADD_FAILURE() << "record " << r << " was read";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, 36);
            EXPECT_NE(std::string(e.what()).find("unit 7, file " + dir + "p.unf"), std::string::npos) << e.what();
        }
    }
    close_result_file(file);
}

}  // namespace
