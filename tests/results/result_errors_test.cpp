// Every failure of the result files ends in the fatal error of the file the
// entity-by-entity order would have failed on first: the same number, unit
// and full path.
#include "tests/results/result_fixture.h"

#include <functional>

#include "results/result_loading.h"

namespace {

// Builds a small valid result set for every case, plus helpers that damage single files
// afterwards; the control data, support tables and result tables it touches are globals shared
// with the reader.
class ResultErrors : public ResultFilesTest {
public:
    // Kept after SetUp so a test can change the control data and rewrite some files from the same
    // values.
    ResultModel model;

    // 3 nodes, 2 elements, 4 steps; node 1 restrained, node 2 elastic, load law 1.
    void SetUp() override
    {
        ResultFilesTest::SetUp();
        // fresh_fixture calls SetUp again on the same object, so without this reset the push_back
        // loops below would append a second set of nodes and elements to the old ones.
        model = ResultModel{};
        ControlData& c = control_data;
        c.nnodes = 3;
        c.nelem = 2;
        c.ndof = 2;
        c.maxinc = 2;
        c.nsteps = 4;
        c.dt = 0.1f;
        c.load_law = 1;
        c.omega = 2.0f;
        c.nrestr = 1;
        c.nelast = 1;
        // Must follow the nnodes and ndof settings, since the tables are sized from them: 3 * 2 =
        // 6 zeroed entries. The restraint then lands at index (1-1)*3+(1-1) = 0 and the elastic
        // constant at (2-1)*3+(2-1) = 4.
        clear_supports();
        set_restraint(1, 1, 1);
        set_elastic(2, 2, 5.0f);
        model.ndof = 2;
        // Each node gets exactly maxinc = 2 integers, all in 0..nelem, the range the
        // incident-element check accepts.
        model.incidences = {{1, 2}, {2, 0}, {0, 1}};
        model.end_nodes = {{1, 2}, {2, 3}};
        for (int n = 0; n < 3; ++n) {
            // Four steps per node, matching nsteps; only the first ndof = 2 floats of each triple
            // reach u01.unf.
            model.displacement.push_back({{1, 2, 0}, {3, 4, 0}, {5, 6, 0}, {7, 8, 0}});
            model.amplitude.push_back({1, 2, 0});
        }
        for (int e = 0; e < 2; ++e) {
            ElementRecord r;
            r.direction[0] = 1;
            r.axial_force = 2;
            // The same record for each of the four steps; only direction[0] and axial_force are
            // non-zero.
            model.element.push_back({r, r, r, r});
        }
        write_all(model);
    }

    // The fixture of a new case: the previous case's directory goes first.
    void fresh_fixture()
    {
        // TearDown deletes the directory and restores the block size; SetUp then makes a new
        // directory, so dir differs per case and expected paths must be built after this call.
        TearDown();
        SetUp();
    }

    void remove(const char* name) { std::filesystem::remove(dir + name); }
    void drop_tail(const char* name, std::uintmax_t bytes)
    {
        // Cuts bytes off the end, so only the last records are lost or shortened.
        std::filesystem::resize_file(dir + name, std::filesystem::file_size(dir + name) - bytes);
    }
    // Frames each record with the given count instead of its real size, so a count can disagree
    // with the data (a negative count, or 4 around a one-integer record); counts needs at least as
    // many entries as records.
    void write_nei(const std::vector<Bytes>& records, const std::vector<int32_t>& counts)
    {
        Bytes file;
        for (std::size_t i = 0; i < records.size(); ++i) {
            file.put_int(counts[i]);
            file.data += records[i].data;
            file.put_int(counts[i]);
        }
        write_file(dir + "nei.unf", file);
    }
    // Packs the values as consecutive 4-byte integers with no framing.
    static Bytes ints(std::initializer_list<int32_t> values)
    {
        Bytes b;
        for (int32_t v : values)
            b.put_int(v);
        return b;
    }
};

// One damage and the fatal error it must end in: the error number, the unit, and the file name
// relative to dir.
struct ErrorCase {
    const char* what;
    std::function<void(ResultErrors&)> damage;
    int number;
    int unit;
    const char* file;
};

TEST_F(ResultErrors, EachDamageEndsWithTheErrorOfTheFileReadFirst)
{
    // Record sizes behind the cut lengths, for ndof 2: a u01.unf record is 8*ndof = 16 floats (64
    // bytes), an el.unf record 4*ndof+28 = 36 words (144 bytes), a p.unf record 64 bytes, and a
    // framed nei.unf record 8 data bytes between two 4-byte counts. So 4+4 removes the last count
    // and the last integer of node 3, and 2*64 removes the p.unf records of nodes 2 and 3.
    const ErrorCase cases[] = {
        {"nei.unf missing", [](ResultErrors& t) { t.remove("nei.unf"); }, 29, 1, "nei.unf"},
        {"nei.unf one record short", [](ResultErrors& t) { t.write_nei({ints({1, 2}), ints({2, 0})}, {8, 8}); }, 24, 1, "nei.unf"},
        {"nei.unf record with fewer than maxinc integers",
         [](ResultErrors& t) { t.write_nei({ints({1, 2}), ints({2}), ints({0, 1})}, {8, 4, 8}); }, 67, 1, "nei.unf"},
        {"nei.unf record data cut off by the end of the file",
         [](ResultErrors& t) { t.drop_tail("nei.unf", 4 + 4); }, 24, 1, "nei.unf"},
        {"nei.unf record with a negative count",
         [](ResultErrors& t) { t.write_nei({ints({1, 2}), ints({2, 0}), ints({0, 1})}, {8, -8, 8}); }, 39, 1, "nei.unf"},
        {"u01.unf missing", [](ResultErrors& t) { t.remove("u01.unf"); }, 29, 1, "u01.unf"},
        {"u01.unf one record short", [](ResultErrors& t) { t.drop_tail("u01.unf", 64); }, 36, 1, "u01.unf"},
        {"u01.unf last record cut short", [](ResultErrors& t) { t.drop_tail("u01.unf", 4); }, 36, 1, "u01.unf"},
        {"elem0.unf missing is created empty", [](ResultErrors& t) { t.remove("elem0.unf"); }, 24, 2, "elem0.unf"},
        {"elem0.unf record under 24 bytes",
         [](ResultErrors& t) {
             // Five integers are 20 bytes, under the 24 of a full elem0.unf record.
             Bytes file, record = ints({1, 2, 0, 0, 0});
             file.put_framed(record);
             file.put_framed(record);
             write_file(t.dir + "elem0.unf", file);
         },
         67, 2, "elem0.unf"},
        {"el.unf missing", [](ResultErrors& t) { t.remove("el.unf"); }, 29, 2, "el.unf"},
        {"el.unf one record short", [](ResultErrors& t) { t.drop_tail("el.unf", 144); }, 36, 2, "el.unf"},
        {"el.unf last record cut short", [](ResultErrors& t) { t.drop_tail("el.unf", 1); }, 36, 2, "el.unf"},
        {"p.unf missing with an elastic node and load law 1", [](ResultErrors& t) { t.remove("p.unf"); }, 29, 7, "p.unf"},
        {"p.unf without the elastic node's record", [](ResultErrors& t) { t.drop_tail("p.unf", 2 * 64); }, 36, 7, "p.unf"},
        {"p.unf with the elastic node's record cut short", [](ResultErrors& t) { t.drop_tail("p.unf", 64 + 4); }, 36, 7, "p.unf"},
        // Two damaged files: the one read first is named.
        {"u01.unf and el.unf short",
         [](ResultErrors& t) { t.drop_tail("u01.unf", 64); t.drop_tail("el.unf", 144); }, 36, 1, "u01.unf"},
        {"nei.unf short and u01.unf missing",
         [](ResultErrors& t) { t.write_nei({ints({1, 2})}, {8}); t.remove("u01.unf"); }, 24, 1, "nei.unf"},
        {"el.unf short and p.unf missing",
         [](ResultErrors& t) { t.drop_tail("el.unf", 144); t.remove("p.unf"); }, 36, 2, "el.unf"},
        {"elem0.unf bad and el.unf missing",
         [](ResultErrors& t) { t.write_nei({ints({1, 2}), ints({2, 0}), ints({0, 1})}, {8, 8, 8}); t.remove("elem0.unf"); t.remove("el.unf"); },
         24, 2, "elem0.unf"},
    };
    // Each damage is permanent, so every case starts from a freshly written directory.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_fixture();
        c.damage(*this);
        try {
            // Passes no callback for the step counts.
            read_result_files(dir, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, c.number);
            // Besides the number, the whole message must equal the text fatal_error_text builds
            // from the number, unit and full path.
            EXPECT_EQ(std::string(e.what()), fatal_error_text(c.number, c.unit, dir + c.file));
        }
    }
}

TEST_F(ResultErrors, MissingElem0IsCreatedEmpty)
{
    remove("elem0.unf");
    // The missing file fails as an empty one (error 24 on unit 2), yet is left behind with zero
    // length.
    EXPECT_THROW(read_result_files(dir, nullptr), FatalError);
    EXPECT_TRUE(std::filesystem::exists(dir + "elem0.unf"));
    EXPECT_EQ(std::filesystem::file_size(dir + "elem0.unf"), 0u);
    // With no elements the empty file is all that is needed.
    control_data.nelem = 0;
    // All slots hold 0, which stays in range 0..0 once nelem is 0; only nei.unf needs rewriting.
    model.incidences = {{0, 0}, {0, 0}, {0, 0}};
    write_file(dir + "nei.unf", nei_bytes(model));
    // Removed again, since the failed read above created it.
    remove("elem0.unf");
    read_result_files(dir, nullptr);
    EXPECT_TRUE(element_table.empty());
    // A write-protected elem0.unf is read like any other.
    control_data.nelem = 2;
    model.incidences = {{1, 2}, {2, 0}, {0, 1}};
    write_all(model);
    // Leaves the owner only read permission; the read below must still succeed.
    std::filesystem::permissions(dir + "elem0.unf", std::filesystem::perms::owner_read);
    read_result_files(dir, nullptr);
    // Element 2 was written with end nodes {2, 3}.
    EXPECT_EQ(element_table[1].node2, 3);
}

TEST_F(ResultErrors, IncidentElementOutsideTheElementsIsADataErrorNamingFileAndValue)
{
    // Both values fall outside 0..nelem = 0..2 in the second integer of node 2's record; slot and
    // node are counted from 1 in the message.
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{3, "incident element 3 in slot 2 of node 2 is outside 0..2"},
                 {-1, "incident element -1 in slot 2 of node 2 is outside 0..2"}};
    for (const auto& c : cases) {
        // No fresh fixture between cases: each write replaces nei.unf, and the other files stay
        // valid.
        write_nei({ints({1, 2}), ints({2, c.value}), ints({0, 1})}, {8, 8, 8});
        try {
            read_result_files(dir, nullptr);
            ADD_FAILURE() << "no error for " << c.value;
        } catch (const FatalError& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid data in file " + dir + "nei.unf: " + c.text);
        }
    }
    // Integers after the first maxinc are skipped, whatever they hold.
    write_nei({ints({1, 2, 99}), ints({2, 0, -5}), ints({0, 1})}, {12, 12, 8});
    read_result_files(dir, nullptr);
    // Node 2 is index 1 and keeps only its first two integers.
    EXPECT_EQ(node_table[1].incident_elements, (std::vector<int32_t>{2, 0}));
}

TEST_F(ResultErrors, PUnfIsReadOnlyForElasticNodesUnderAPositiveLaw)
{
    remove("p.unf");
    // Laws 0 and -1 must both succeed with p.unf absent.
    for (int32_t law : {0, -1}) {
        control_data.load_law = law;
        read_result_files(dir, nullptr);
    }
    // No elastic node: p.unf is not needed even under a load law.
    control_data.load_law = 1;
    // -0.0f compares equal to zero, so node 2 no longer counts as elastic.
    set_elastic(2, 2, -0.0f);
    control_data.nelast = 0;
    read_result_files(dir, nullptr);
    // Only the restrained node 1 remains as a support.
    EXPECT_EQ(support_table.size(), 1u);
    // A positive law other than 1 or 2 still reads the amplitudes.
    set_elastic(2, 2, 5.0f);
    control_data.nelast = 1;
    control_data.load_law = 3;
    // p.unf is still missing, so law 3 must fail.
    EXPECT_THROW(read_result_files(dir, nullptr), FatalError);
}

TEST_F(ResultErrors, TableSizesThatOverflowAreError179BeforeAnyAllocation)
{
    const std::function<void()> cases[] = {
        [] { control_data.nnodes = INT32_MAX; control_data.maxinc = INT32_MAX; },
        [] { control_data.nrestr = INT32_MAX; control_data.nelast = 2; },
    };
    for (const auto& overflow : cases) {
        // Each case needs the original control data, since the lambdas change globals.
        fresh_fixture();
        overflow();
        try {
            read_result_files(dir, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.number, 179);
        }
    }
}

TEST_F(ResultErrors, NoStepsStillReadsTheStepZeroRecords)
{
    for (int32_t nsteps : {0, -3}) {
        control_data.nsteps = nsteps;
        // A copy keeping only the step-0 record of each node and element, while the fixture's
        // model stays intact.
        ResultModel one = model;
        for (auto& n : one.displacement)
            n.resize(1);
        for (auto& e : one.element)
            e.resize(1);
        write_all(one);
        std::vector<int64_t> counts;
        // Collects every count the reader reports while reading.
        read_result_files(dir, [&](int64_t c) { counts.push_back(c); });
        ASSERT_FALSE(counts.empty());
        for (int64_t c : counts)
            EXPECT_LE(c, 0);
        // With 3 nodes and 2 elements counted twice, nsteps 0 gives 0 and nsteps -3 gives 7 * -3 =
        // -21.
        EXPECT_EQ(counts.back(), int64_t(3 + 2 + 2) * nsteps);
        // Node 1's step-0 displacement was {1, 2}, so its second direction's extreme is 2.
        EXPECT_EQ(node_table[0].extreme_displacement[1], 2.0f);
        // One step-0 record fewer is still an error.
        drop_tail("el.unf", 144);
        EXPECT_THROW(read_result_files(dir, nullptr), FatalError);
    }
}

} // namespace
