// Bad working directories: a small valid model written with the writer, then
// one damage, then the results side of a load. Every case ends with the error
// of the damaged file (number, unit, full path), a data error naming the file
// and the value, or tables whose extremes are checked. No case may allocate
// more than the directory's files can justify: counts in comdin.dat are
// trusted for memory only as far as the files back them.
#include "tests/results/bad_workdir_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <malloc.h>
#include <new>

#include "results/extreme_search.h"
#include "results/number_text.h"

// The allocation watch replaces the global operator new of this executable.
// AddressSanitizer brings its own allocator: there the cases run unwatched.
#if defined(__SANITIZE_ADDRESS__)
#define BAD_WORKDIR_WATCH 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BAD_WORKDIR_WATCH 0
#endif
#endif
#ifndef BAD_WORKDIR_WATCH
#define BAD_WORKDIR_WATCH 1
#endif

namespace watch {

bool on = false;
std::size_t largest = 0;  // the largest single request while on
int64_t live = 0;         // bytes taken less bytes given back while on
int64_t peak = 0;
// Beyond this the watch refuses, so that a regression fails with error 41
// instead of exhausting the machine.
constexpr std::size_t refused_above = std::size_t(64) << 20;

void* take(std::size_t n)
{
    if (on) {
        largest = std::max(largest, n);
        if (n > refused_above || live + int64_t(n) > int64_t(refused_above))
            throw std::bad_alloc();
    }
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    if (on) {
        live += int64_t(malloc_usable_size(p));
        peak = std::max(peak, live);
    }
    return p;
}

void give_back(void* p) noexcept
{
    if (!p)
        return;
    if (on)
        live -= int64_t(malloc_usable_size(p));
    std::free(p);
}

struct Allocations {
    std::size_t largest = 0;
    int64_t peak = 0;
};

template <class Run>
Allocations during(Run run)
{
    largest = 0;
    live = peak = 0;
    on = BAD_WORKDIR_WATCH;
    run();
    on = false;
    return {largest, peak};
}

} // namespace watch

#if BAD_WORKDIR_WATCH
void* operator new(std::size_t n) { return watch::take(n); }
void* operator new[](std::size_t n) { return watch::take(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return watch::take(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { watch::give_back(p); }
void operator delete[](void* p) noexcept { watch::give_back(p); }
void operator delete(void* p, std::size_t) noexcept { watch::give_back(p); }
void operator delete[](void* p, std::size_t) noexcept { watch::give_back(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { watch::give_back(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { watch::give_back(p); }
#endif

namespace {

using Damage = std::function<void(Workdir&)>;

struct Case {
    const char* what;
    Damage damage;
    Outcome expected;
};

// What the load may allocate beyond the bytes of the directory's files:
// restraint and elastic tables small enough to be made without a look at
// u01.unf (64 KiB together), the reader block (lowered below), the control
// file's stream buffer, paths and message texts.
constexpr std::size_t test_block_bytes = 4096;
constexpr std::uintmax_t allocation_slack = 128 << 10;

class BadWorkdir : public BadWorkdirTest {
protected:
    void run_cases(const std::vector<Case>& cases)
    {
        int number = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Workdir w = fresh_workdir(++number);
            c.damage(w);
            const std::uintmax_t files = bytes_of_files(w.dir);
            release_shared_state();
            result_block_bytes = test_block_bytes;
            std::string text;
            const watch::Allocations used = watch::during([&] { text = load_error_text(w.dir); });
            EXPECT_EQ(text, expected_text(c.expected, w.dir));
            if (text.empty() && c.expected.check)
                c.expected.check();
            if (BAD_WORKDIR_WATCH) {
                EXPECT_LT(used.largest, files + allocation_slack) << "largest single request";
                EXPECT_LT(uintmax_t(used.peak), files + allocation_slack) << "peak of the bytes held";
            }
        }
    }
};

Damage keep(const char* name, std::uintmax_t bytes)
{
    return [=](Workdir& w) { w.keep(name, bytes); };
}
Damage drop_last_byte(const char* name)
{
    return [=](Workdir& w) { w.drop_last_byte(name); };
}
Damage put_int(const char* name, std::size_t offset, int32_t value)
{
    return [=](Workdir& w) { w.put_int(name, offset, value); };
}
Damage comdin_line(std::size_t index, const char* text)
{
    return [=](Workdir& w) { w.set_comdin_line(index, text); };
}
Damage directory_in_place_of(const char* name)
{
    return [=](Workdir& w) { w.directory_in_place_of(name); };
}
Damage pipe_in_place_of(const char* name)
{
    return [=](Workdir& w) { w.pipe_in_place_of(name); };
}
Damage change_model(std::function<void(WorkdirModel&)> change)
{
    return [=](Workdir& w) {
        change(w.model);
        w.rewrite();
    };
}

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

TEST_F(BadWorkdir, AResultFileCutShortEndsWithItsOwnError)
{
    run_cases({
        // Framed records: end-of-file (24) wherever the file ends before the
        // record read is complete, its trailing count included.
        {"nei.unf empty", keep("nei.unf", 0), io_error(24, 1, "nei.unf")},
        {"nei.unf ends inside the count of record 2", keep("nei.unf", 16 + 2), io_error(24, 1, "nei.unf")},
        {"nei.unf ends inside the data of record 2", keep("nei.unf", 16 + 4 + 2), io_error(24, 1, "nei.unf")},
        {"nei.unf one byte short", drop_last_byte("nei.unf"), io_error(24, 1, "nei.unf")},
        {"elem0.unf empty", keep("elem0.unf", 0), io_error(24, 2, "elem0.unf")},
        {"elem0.unf ends inside the count of record 2", keep("elem0.unf", 32 + 3), io_error(24, 2, "elem0.unf")},
        {"elem0.unf ends inside the data of record 2", keep("elem0.unf", 32 + 4 + 10), io_error(24, 2, "elem0.unf")},
        {"elem0.unf one byte short", drop_last_byte("elem0.unf"), io_error(24, 2, "elem0.unf")},
        // Fixed records: a record that does not lie whole in the file is
        // missing (36), wherever the file ends.
        {"u01.unf empty", keep("u01.unf", 0), io_error(36, 1, "u01.unf")},
        {"u01.unf ends inside step 0", keep("u01.unf", 64 + 10), io_error(36, 1, "u01.unf")},
        {"u01.unf without its last step", keep("u01.unf", 2 * 3 * 64), io_error(36, 1, "u01.unf")},
        {"u01.unf one byte short", drop_last_byte("u01.unf"), io_error(36, 1, "u01.unf")},
        {"el.unf empty", keep("el.unf", 0), io_error(36, 2, "el.unf")},
        {"el.unf ends inside step 0", keep("el.unf", 144 + 10), io_error(36, 2, "el.unf")},
        {"el.unf without its last step", keep("el.unf", 2 * 2 * 144), io_error(36, 2, "el.unf")},
        {"el.unf one byte short", drop_last_byte("el.unf"), io_error(36, 2, "el.unf")},
        {"p.unf empty", keep("p.unf", 0), io_error(36, 7, "p.unf")},
        {"p.unf ends before the elastic node's record", keep("p.unf", 2 * 64), io_error(36, 7, "p.unf")},
        {"p.unf ends inside the elastic node's record", keep("p.unf", 2 * 64 + 10), io_error(36, 7, "p.unf")},
        {"p.unf one byte short", drop_last_byte("p.unf"), io_error(36, 7, "p.unf")},
    });
}

TEST_F(BadWorkdir, AFramedRecordCountIsTrustedOnlyAsFarAsTheFileGoes)
{
    run_cases({
        {"nei.unf record 2 counts more bytes than the file holds", put_int("nei.unf", 16, 1000),
         io_error(24, 1, "nei.unf")},
        {"nei.unf last record counts more bytes than the file holds", put_int("nei.unf", 32, 1000),
         io_error(24, 1, "nei.unf")},
        {"nei.unf record 1 counts 2147483647 bytes", put_int("nei.unf", 0, INT32_MAX), io_error(24, 1, "nei.unf")},
        {"elem0.unf last record counts more bytes than the file holds", put_int("elem0.unf", 32, 1000),
         io_error(24, 2, "elem0.unf")},
        // A negative count would be a record continued over several
        // segments, which these files never hold.
        {"elem0.unf record 2 with a negative count", put_int("elem0.unf", 32, -24), io_error(39, 2, "elem0.unf")},
        {"nei.unf record 3 with its top bit set", put_int("nei.unf", 32, int32_t(0x80000008u)),
         io_error(39, 1, "nei.unf")},
        // The trailing count is skipped, not compared.
        {"nei.unf trailing count unlike the leading one", put_int("nei.unf", 12, 77),
         loads([] { EXPECT_EQ(node_table.at(0).incident_elements, (std::vector<int32_t>{1, 0})); })},
    });
}

TEST_F(BadWorkdir, CountsBeyondTheFilesFailWithoutAllocatingForThem)
{
    run_cases({
        // The restraint and elastic tables are made before any result file
        // is read; a u01.unf too short for step 0 of nnodes nodes shows
        // that nnodes is wrong.
        {"nnodes 2000000000", comdin_line(counts_line, "2000000000 1 1 2 2 2 0 0"),
         data_error("comdin.dat",
                    "nnodes is 2000000000, but u01.unf holds 576 bytes, not even step 0 of that many nodes "
                    "(64 bytes each)")},
        {"nnodes 2000000000 with ndof 3", comdin_line(counts_line, "2000000000 1 1 2 3 2 0 0"),
         data_error("comdin.dat",
                    "nnodes is 2000000000, but u01.unf holds 576 bytes, not even step 0 of that many nodes "
                    "(96 bytes each)")},
        {"nnodes 2000000000 and u01.unf a directory",
         [](Workdir& w) {
             w.set_comdin_line(counts_line, "2000000000 1 1 2 2 2 0 0");
             w.directory_in_place_of("u01.unf");
         },
         io_error(39, 1, "u01.unf")},
        // Small tables are made without looking: the short file then fails
        // as a short file does.
        {"nnodes 4000", comdin_line(counts_line, "4000 1 1 2 2 2 0 0"), io_error(24, 1, "nei.unf")},
        {"nelem 2000000000", comdin_line(counts_line, "3 1 1 2000000000 2 2 0 0"), io_error(24, 2, "elem0.unf")},
        {"maxinc 2000000000", comdin_line(counts_line, "3 1 1 2 2 2000000000 0 0"), io_error(67, 1, "nei.unf")},
        {"nsteps 2000000000", comdin_line(nsteps_line, "0 0. 0. 2000000000"), io_error(36, 1, "u01.unf")},
        // Records are read until one gives itself away: the lines after the
        // real records are read as records, and the fourth names node 0.
        {"nrestr 2000000000", comdin_line(counts_line, "3 2000000000 1 2 2 2 0 0"),
         data_error("comdin.dat", "restraint record 4 names node 0, outside 1..3")},
        {"nelast 2000000000", comdin_line(counts_line, "3 1 2000000000 2 2 2 0 0"),
         data_error("comdin.dat", "elastic-support record 3 names node 0, outside 1..3")},
    });
}

TEST_F(BadWorkdir, ValuesOutsideTheDataModelNameTheFileAndTheValue)
{
    const std::string directions = "; the number of directions must be 2 or 3";
    run_cases({
        {"ndof 0", comdin_line(counts_line, "3 1 1 2 0 2 0 0"), data_error("comdin.dat", "ndof is 0" + directions)},
        {"ndof 1", comdin_line(counts_line, "3 1 1 2 1 2 0 0"), data_error("comdin.dat", "ndof is 1" + directions)},
        {"ndof 4", comdin_line(counts_line, "3 1 1 2 4 2 0 0"), data_error("comdin.dat", "ndof is 4" + directions)},
        {"nelem -1", comdin_line(counts_line, "3 1 1 -1 2 2 0 0"),
         data_error("comdin.dat", "nelem is -1; a count cannot be negative")},
        {"maxinc -2", comdin_line(counts_line, "3 1 1 2 2 -2 0 0"),
         data_error("comdin.dat", "maxinc is -2; a count cannot be negative")},
        {"restraint on node 0", change_model([](WorkdirModel& m) { m.control.restraints[0].node = 0; }),
         data_error("comdin.dat", "restraint record 1 names node 0, outside 1..3")},
        {"restraint on node nnodes+1", change_model([](WorkdirModel& m) { m.control.restraints[0].node = 4; }),
         data_error("comdin.dat", "restraint record 1 names node 4, outside 1..3")},
        {"elastic support on node 0", change_model([](WorkdirModel& m) { m.control.elastics[0].node = 0; }),
         data_error("comdin.dat", "elastic-support record 1 names node 0, outside 1..3")},
        {"elastic support on node nnodes+1", change_model([](WorkdirModel& m) { m.control.elastics[0].node = 4; }),
         data_error("comdin.dat", "elastic-support record 1 names node 4, outside 1..3")},
        {"incident element -1", change_model([](WorkdirModel& m) { m.incidences[2][0] = -1; }),
         data_error("nei.unf", "incident element -1 in slot 1 of node 3 is outside 0..2")},
        {"incident element nelem+1", change_model([](WorkdirModel& m) { m.incidences[1][1] = 3; }),
         data_error("nei.unf", "incident element 3 in slot 2 of node 2 is outside 0..2")},
        // Inside what the program can hold, so taken as they are.
        {"nsteps -1 reads step 0 only", comdin_line(nsteps_line, "0 0. 0. -1"), loads([] {
             EXPECT_EQ(node_table.at(0).extreme_displacement[0], 1.0f);
             EXPECT_EQ(element_table.at(0).max_stress, 1.0f);
             EXPECT_EQ(element_table.at(0).min_stress, 1.0f);
             EXPECT_EQ(support_table.at(0).max_reaction, 1.0f);
         })},
        {"end nodes 0 and nnodes+1 are shown as read",
         change_model([](WorkdirModel& m) {
             m.node1[0] = 0;
             m.node2[1] = 4;
         }),
         loads([] {
             EXPECT_EQ(element_table.at(0).node1, 0);
             EXPECT_EQ(element_table.at(1).node2, 4);
         })},
    });
}

TEST_F(BadWorkdir, ControlFileTokensTheReaderCannotTake)
{
    run_cases({
        {"a letter after the digits of nnodes", comdin_line(counts_line, "3x 1 1 2 2 2 0 0"),
         io_error(59, 1, "comdin.dat")},
        {"a word in place of dt", comdin_line(3, "1 fast 0. 0 0. 0 0."), io_error(59, 1, "comdin.dat")},
        {"nelem beyond 32 bits", comdin_line(counts_line, "3 1 1 4294967298 2 2 0 0"), io_error(64, 1, "comdin.dat")},
        {"nnodes one past the 32-bit range", comdin_line(counts_line, "2147483648 1 1 2 2 2 0 0"),
         io_error(64, 1, "comdin.dat")},
        {"nsteps below the 32-bit range", comdin_line(nsteps_line, "0 0. 0. -2147483649"),
         io_error(64, 1, "comdin.dat")},
        // Without group 7 every later group reads the next one's line, and
        // group 9, 75 reals long, runs into the title-file path.
        {"group 7 missing", [](Workdir& w) { w.remove_comdin_line(group_7_line); }, io_error(59, 1, "comdin.dat")},
        {"the language line missing",
         [](Workdir& w) { w.edit_comdin([](std::vector<std::string>& lines) { lines.pop_back(); }); },
         io_error(24, 1, "comdin.dat")},
    });
}

TEST_F(BadWorkdir, ADirectoryOrAPipeWhereAFileShouldBe)
{
    run_cases({
        {"comdin.dat a pipe", pipe_in_place_of("comdin.dat"), io_error(39, 1, "comdin.dat")},
        {"nei.unf a pipe", pipe_in_place_of("nei.unf"), io_error(39, 1, "nei.unf")},
        {"u01.unf a pipe", pipe_in_place_of("u01.unf"), io_error(39, 1, "u01.unf")},
        {"elem0.unf a pipe", pipe_in_place_of("elem0.unf"), io_error(39, 2, "elem0.unf")},
        {"el.unf a pipe", pipe_in_place_of("el.unf"), io_error(39, 2, "el.unf")},
        {"p.unf a pipe", pipe_in_place_of("p.unf"), io_error(39, 7, "p.unf")},
        {"comdin.dat", directory_in_place_of("comdin.dat"), io_error(39, 1, "comdin.dat")},
        {"nei.unf", directory_in_place_of("nei.unf"), io_error(39, 1, "nei.unf")},
        {"u01.unf", directory_in_place_of("u01.unf"), io_error(39, 1, "u01.unf")},
        {"elem0.unf", directory_in_place_of("elem0.unf"), io_error(39, 2, "elem0.unf")},
        {"el.unf", directory_in_place_of("el.unf"), io_error(39, 2, "el.unf")},
        {"p.unf", directory_in_place_of("p.unf"), io_error(39, 7, "p.unf")},
    });
}

// A NaN never compares, so it never replaces an extreme and, seen first,
// stays; an infinity is an extreme like any other number. Both are shown by
// their words.
TEST_F(BadWorkdir, NaNAndInfiniteResultsGiveTheirExtremesAndWords)
{
    // The times of steps 1 and 2: k as a 32-bit float times dt.
    const float t1 = 1.0f * 0.1f, t2 = 2.0f * 0.1f;
    run_cases({
        {"displacement NaN at step 0", change_model([](WorkdirModel& m) { displacement_at(m, 0, 1, 1) = nan; }),
         loads([=] {
             const NodeExtremes& n = node_table.at(0);
             EXPECT_EQ(number_text(n.extreme_displacement[0]), "NaN");
             EXPECT_EQ(n.extreme_time[0], 0.0f);
             EXPECT_EQ(n.extreme_displacement[1], -3.0f);
             EXPECT_EQ(n.extreme_time[1], t2);
         })},
        {"displacement NaN at a later step", change_model([](WorkdirModel& m) { displacement_at(m, 1, 1, 1) = nan; }),
         loads([=] {
             EXPECT_EQ(node_table.at(0).extreme_displacement[0], 3.0f);
             EXPECT_EQ(node_table.at(0).extreme_time[0], t2);
         })},
        {"displacement +infinity", change_model([](WorkdirModel& m) { displacement_at(m, 1, 2, 1) = inf; }),
         loads([=] {
             EXPECT_EQ(number_text(node_table.at(1).extreme_displacement[0]), "Infinity");
             EXPECT_EQ(node_table.at(1).extreme_time[0], t1);
         })},
        {"displacement -infinity", change_model([](WorkdirModel& m) { displacement_at(m, 2, 2, 2) = -inf; }),
         loads([=] {
             EXPECT_EQ(number_text(node_table.at(1).extreme_displacement[1]), "-Infinity");
             EXPECT_EQ(node_table.at(1).extreme_time[1], t2);
         })},
        {"stress NaN at step 0", change_model([](WorkdirModel& m) { element_step_at(m, 0, 1).stress = nan; }),
         loads([] {
             const ElementExtremes& e = element_table.at(0);
             EXPECT_EQ(number_text(e.max_stress), "NaN");
             EXPECT_EQ(number_text(e.min_stress), "NaN");
             EXPECT_EQ(e.max_time_first, 0.0f);
             EXPECT_EQ(e.min_time_last, 0.0f);
             // Maximum Maximorum over the elements, NaN first: no element listed.
             const float maxima[] = {e.max_stress, element_table.at(1).max_stress};
             int32_t indices[2] = {0, 0}, count = -1;
             EXPECT_EQ(number_text(max_with_indices(2, maxima, indices, count)), "NaN");
             EXPECT_EQ(count, 0);
         })},
        {"stress +infinity", change_model([](WorkdirModel& m) { element_step_at(m, 1, 2).stress = inf; }),
         loads([=] {
             const ElementExtremes& e = element_table.at(1);
             EXPECT_EQ(number_text(e.max_stress), "Infinity");
             EXPECT_EQ(e.max_time_first, t1);
             EXPECT_EQ(e.min_stress, 1.0f);
             const float maxima[] = {element_table.at(0).max_stress, e.max_stress};
             int32_t indices[2] = {0, 0}, count = 0;
             EXPECT_EQ(number_text(max_with_indices(2, maxima, indices, count)), "Infinity");
             ASSERT_EQ(count, 1);
             EXPECT_EQ(indices[0], 2);
         })},
        {"stress -infinity", change_model([](WorkdirModel& m) { element_step_at(m, 2, 1).stress = -inf; }),
         loads([=] {
             const ElementExtremes& e = element_table.at(0);
             EXPECT_EQ(number_text(e.min_stress), "-Infinity");
             EXPECT_EQ(e.min_time_first, t2);
             EXPECT_EQ(e.max_stress, 2.0f);
             EXPECT_EQ(e.max_time_first, t1);
         })},
        // Node 1, support slot 1, takes element 1 in slot 1.
        {"axial force NaN at step 0", change_model([](WorkdirModel& m) { element_step_at(m, 0, 1).axial_force = nan; }),
         loads([] {
             const SupportExtremes& s = support_table.at(0);
             ASSERT_EQ(s.node, 1);
             EXPECT_EQ(number_text(s.max_reaction), "NaN");
             EXPECT_EQ(number_text(s.min_reaction), "NaN");
             EXPECT_EQ(number_text(s.max_components[0]), "NaN");
             EXPECT_EQ(s.max_time, 0.0f);
         })},
        {"axial force +infinity along X and Y",
         change_model([](WorkdirModel& m) {
             element_step_at(m, 1, 1).axial_force = inf;
             element_step_at(m, 1, 1).direction[1] = 1.0f;
         }),
         loads([=] {
             const SupportExtremes& s = support_table.at(0);
             EXPECT_EQ(number_text(s.max_reaction), "Infinity");
             EXPECT_EQ(number_text(s.max_components[0]), "Infinity");
             EXPECT_EQ(number_text(s.max_components[1]), "Infinity");
             EXPECT_EQ(number_text(s.max_components[2]), "0.");
             EXPECT_EQ(s.max_time, t1);
             EXPECT_EQ(s.min_reaction, 1.0f);
         })},
        {"axial force -infinity along X and Y",
         change_model([](WorkdirModel& m) {
             element_step_at(m, 1, 1).axial_force = -inf;
             element_step_at(m, 1, 1).direction[1] = 1.0f;
         }),
         loads([=] {
             const SupportExtremes& s = support_table.at(0);
             EXPECT_EQ(number_text(s.max_reaction), "Infinity");
             EXPECT_EQ(number_text(s.max_components[0]), "-Infinity");
             EXPECT_EQ(number_text(s.max_components[1]), "-Infinity");
         })},
        // Direction Y is 0, and 0 times infinity is NaN: so is the modulus,
        // which changes nothing.
        {"axial force -infinity along X only",
         change_model([](WorkdirModel& m) { element_step_at(m, 2, 1).axial_force = -inf; }), loads([=] {
             const SupportExtremes& s = support_table.at(0);
             EXPECT_EQ(s.max_reaction, 2.0f);
             EXPECT_EQ(s.max_time, t1);
             EXPECT_EQ(s.max_components[0], 2.0f);
             EXPECT_EQ(s.min_reaction, 1.0f);
         })},
    });
}

} // namespace
