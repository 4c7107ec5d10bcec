#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "results/control_file.h"
#include "results/fatal_error.h"
#include "results/shared_state.h"

namespace {

struct FatalError : std::runtime_error {
    int number;
    FatalError(int n, const std::string& text) : std::runtime_error(text), number(n) {}
};

[[noreturn]] void throwing_handler(int number, const std::string& text)
{
    throw FatalError(number, text);
}

// The groups of a comdin.dat, one string per line (a group may hold several).
struct ControlFile {
    std::string counts = "10 2 1 9 3 4 0 0";
    std::vector<std::string> restraints = {"1 1 1 1", "10 0 1 0"};
    std::vector<std::string> elastics = {"5 0.0 1.5E3 0"};
    std::vector<std::string> groups_4_to_10 = {
        "1 0.01 0.0 0 0.0 0 0.0",          // load law, dt
        "0 0.0 0.0 500",                   // nsteps
        "0.0 0.0 12.566 0.5 0",            // omega, phase
        "9*0.0",
        "25*0.0", "1.0, 2.0\t3.0 ,4.0", "", "46*1.5D0 end of group 8",
        "75*0",
        "5*0.0 5*0",
    };
    std::vector<std::string> texts = {"/data/titles/case1.txt", "unused 1", "unused 2",
                                      "m", "m2", "kN", "English"};
    std::string line_end = "\n";
    bool final_line_end = true;

    std::string text() const
    {
        std::vector<std::string> lines = {counts};
        lines.insert(lines.end(), restraints.begin(), restraints.end());
        lines.insert(lines.end(), elastics.begin(), elastics.end());
        lines.insert(lines.end(), groups_4_to_10.begin(), groups_4_to_10.end());
        lines.insert(lines.end(), texts.begin(), texts.end());
        std::string out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out += lines[i];
            if (i + 1 < lines.size() || final_line_end)
                out += line_end;
        }
        return out;
    }
};

class ControlFileRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_fatal_error_handler(throwing_handler);
        control_data = ControlData{};
        dir = (std::filesystem::temp_directory_path() /
               ("control_file_test_" + std::to_string(::getpid())))
                  .string() + "/";
        std::filesystem::create_directories(dir);
        path = dir + "comdin.dat";
    }
    void TearDown() override
    {
        set_fatal_error_handler(nullptr);
        std::filesystem::remove_all(dir);
    }

    void write(const std::string& content)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

    void load(const ControlFile& file)
    {
        write(file.text());
        read_control_file(1, dir);
    }

    // The fatal error of a load: its number and text, or 0 when none.
    int error_of(const ControlFile& file, std::string& text)
    {
        try {
            load(file);
        } catch (const FatalError& e) {
            text = e.what();
            return e.number;
        }
        return 0;
    }

    std::string dir;
    std::string path;
};

TEST_F(ControlFileRead, ReadsEveryUsedValueInItsPlace)
{
    load(ControlFile{});
    const ControlData& c = control_data;
    EXPECT_EQ(c.nnodes, 10);
    EXPECT_EQ(c.nrestr, 2);
    EXPECT_EQ(c.nelast, 1);
    EXPECT_EQ(c.nelem, 9);
    EXPECT_EQ(c.ndof, 3);
    EXPECT_EQ(c.maxinc, 4);
    EXPECT_EQ(c.load_law, 1);
    EXPECT_EQ(c.dt, 0.01f);
    EXPECT_EQ(c.nsteps, 500);
    EXPECT_EQ(c.omega, 12.566f);
    EXPECT_EQ(c.phase, 0.5f);
    EXPECT_EQ(trimmed_text(c.title_file_path), "/data/titles/case1.txt");
    EXPECT_EQ(full_text(c.length_unit), "m                   ");
    EXPECT_EQ(trimmed_text(c.area_unit), "m2");
    EXPECT_EQ(trimmed_text(c.force_unit), "kN");
    EXPECT_EQ(trimmed_text(c.language_text), "English");

    // Direction-major: all nodes of X, then of Y, then of Z.
    const std::vector<int32_t> flags = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        1, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                                        1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(restraint_flags, flags);
    std::vector<float> constants(30, 0.0f);
    constants[10 + 4] = 1500.0f;
    EXPECT_EQ(elastic_constants, constants);
}

TEST_F(ControlFileRead, RecordsFillTheirNodesRowsDirectionByDirection)
{
    struct Entry { int32_t node, direction; double value; };
    struct Case {
        const char* name;
        int32_t ndof;
        int32_t nrestr;  // a record may run over several lines
        std::vector<std::string> restraints, elastics;
        std::vector<Entry> flags, constants;  // every entry not listed is 0
    };
    const Case cases[] = {
        {"no records", 3, 0, {}, {}, {}, {}},
        {"later record replaces, keeps what it leaves", 3, 2, {"3 1 1 1", "3 0,,5"}, {},
         {{3, 2, 1}, {3, 3, 5}}, {}},
        {"repeat of zeros", 3, 1, {"5 3*0"}, {}, {}, {}},
        {"null first flag", 2, 1, {"7,,1"}, {}, {{7, 2, 1}}, {}},
        {"reals in flag places", 2, 1, {"2 1.0 2.9"}, {}, {{2, 1, 1}, {2, 2, 2}}, {}},
        {"record over several lines", 2, 1, {"6", "", "1", "  -1 comment"}, {}, {{6, 1, 1}, {6, 2, -1}}, {}},
        {"slash after node keeps constants", 3, 0, {}, {"4 1.5 2.5 0", "4/"}, {},
         {{4, 1, 1.5}, {4, 2, 2.5}}},
        {"slash mid record", 3, 1, {"8 1 / 1"}, {"8 3*2.0E-1 8"}, {{8, 1, 1}},
         {{8, 1, 0.2f}, {8, 2, 0.2f}, {8, 3, 0.2f}}},
        {"exponent letters", 2, 0, {}, {"1 1D3 -2q-2"}, {}, {{1, 1, 1000}, {1, 2, -0.02f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlFile file;
        file.counts = "8 " + std::to_string(c.nrestr) + " " + std::to_string(c.elastics.size()) +
                      " 7 " + std::to_string(c.ndof) + " 2 0 0";
        file.restraints = c.restraints;
        file.elastics = c.elastics;
        load(file);

        std::vector<int32_t> flags(std::size_t(8 * c.ndof), 0);
        for (const Entry& e : c.flags)
            flags[std::size_t((e.direction - 1) * 8 + e.node - 1)] = int32_t(e.value);
        EXPECT_EQ(restraint_flags, flags);
        std::vector<float> constants(std::size_t(8 * c.ndof), 0.0f);
        for (const Entry& e : c.constants)
            constants[std::size_t((e.direction - 1) * 8 + e.node - 1)] = float(e.value);
        EXPECT_EQ(elastic_constants, constants);
    }
}

TEST_F(ControlFileRead, TextLinesAreTakenExactlyAndPaddedOrCut)
{
    ControlFile file;
    file.texts = {"  \t/data/My Titles/a,b/c*d.txt ", "", "", "", "millimetre-and-more-than-twenty", "kN, t/s*", "R"};
    load(file);
    const ControlData& c = control_data;
    EXPECT_EQ(trimmed_text(c.title_file_path), "  \t/data/My Titles/a,b/c*d.txt");
    EXPECT_EQ(full_text(c.length_unit), std::string(20, ' '));
    EXPECT_EQ(full_text(c.area_unit), "millimetre-and-more-");
    EXPECT_EQ(full_text(c.force_unit), "kN, t/s*            ");
    EXPECT_EQ(full_text(c.language_text), "R                   ");
}

TEST_F(ControlFileRead, CrLfFilesAndAMissingFinalLineFeedReadTheSame)
{
    for (const char* line_end : {"\n", "\r\n"}) {
        for (bool final_line_end : {true, false}) {
            SCOPED_TRACE(std::string(line_end == std::string("\n") ? "LF" : "CR LF") +
                         (final_line_end ? "" : ", no final line end"));
            ControlFile file;
            file.line_end = line_end;
            file.final_line_end = final_line_end;
            load(file);
            EXPECT_EQ(control_data.nsteps, 500);
            EXPECT_EQ(full_text(control_data.force_unit), "kN                  ");
            EXPECT_EQ(full_text(control_data.language_text), "English             ");
        }
    }
}

TEST_F(ControlFileRead, NumbersLeftWithoutValueKeepThePreviousLoad)
{
    load(ControlFile{});
    ControlFile second;
    second.groups_4_to_10[0] = "2,, 0.0 0 0.0 0 0.0";  // dt left without a value
    second.groups_4_to_10[1] = "0 0.0 /";              // nsteps too
    second.groups_4_to_10[2] = "2*0.0 4*";             // omega, phase
    second.texts[3] = "mm";
    second.counts = "10 2 1 9 3 4 /";
    load(second);
    EXPECT_EQ(control_data.load_law, 2);
    EXPECT_EQ(control_data.dt, 0.01f);
    EXPECT_EQ(control_data.nsteps, 500);
    EXPECT_EQ(control_data.omega, 12.566f);
    EXPECT_EQ(control_data.phase, 0.5f);
    EXPECT_EQ(trimmed_text(control_data.length_unit), "mm");
}

TEST_F(ControlFileRead, ANonPositiveStepCountIsAccepted)
{
    ControlFile file;
    file.groups_4_to_10[1] = "0 0.0 0.0 -5";
    load(file);
    EXPECT_EQ(control_data.nsteps, -5);
}

TEST_F(ControlFileRead, ReadFailuresNameTheirNumberUnitAndFullPath)
{
    struct Case { const char* name; std::function<void(ControlFile&)> change; int number; };
    const Case cases[] = {
        {"ends inside group 11", [](ControlFile& f) { f.texts.resize(2); }, 24},
        {"ends inside group 12", [](ControlFile& f) { f.texts.resize(4); }, 24},
        {"ends inside group 12, no final LF", [](ControlFile& f) { f.texts.resize(5); f.final_line_end = false; }, 24},
        {"ends before group 13", [](ControlFile& f) { f.texts.resize(6); }, 24},
        {"ends after group 1", [](ControlFile& f) { f.restraints.clear(); f.elastics.clear(); f.groups_4_to_10.clear(); f.texts.clear(); }, 24},
        {"ends inside group 8", [](ControlFile& f) { f.groups_4_to_10.resize(6); f.texts.clear(); }, 24},
        {"letter in group 8", [](ControlFile& f) { f.groups_4_to_10[5] = "1.0 2.0x"; }, 59},
        {"INF in an elastic constant", [](ControlFile& f) { f.elastics[0] = "5 INF 0 0"; }, 59},
        {"unused integer out of range", [](ControlFile& f) { f.counts = "10 2 1 9 3 4 0 4294967296"; }, 64},
        {"restraint flag out of range", [](ControlFile& f) { f.restraints[0] = "1 1.5e10 0 0"; }, 64},
        {"real overflow in group 7", [](ControlFile& f) { f.groups_4_to_10[3] = "8*0.0 1e40"; }, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlFile file;
        c.change(file);
        std::string text;
        EXPECT_EQ(error_of(file, text), c.number);
        EXPECT_EQ(text, fatal_error_text(c.number, 1, path));
    }
    {
        SCOPED_TRACE("empty file");
        write("");
        int number = 0;
        try {
            read_control_file(1, dir);
        } catch (const FatalError& e) {
            number = e.number;
        }
        EXPECT_EQ(number, 24);
    }
}

TEST_F(ControlFileRead, AnAbsentOrUnreadableFileNamesItsFullPath)
{
    std::string text;
    try {
        read_control_file(1, dir);
    } catch (const FatalError& e) {
        text = e.what();
    }
    EXPECT_EQ(text, "Error 29: file not found, unit 1, file " + path);

    std::filesystem::create_directory(path);  // opens, but cannot be read
    text.clear();
    try {
        read_control_file(1, dir);
    } catch (const FatalError& e) {
        text = e.what();
    }
    EXPECT_EQ(text, "Error 39: error during read, unit 1, file " + path);
}

TEST_F(ControlFileRead, ValuesOutsideTheDataModelEndTheLoadNamingTheValue)
{
    struct Case { std::function<void(ControlFile&)> change; const char* problem; };
    const Case cases[] = {
        {[](ControlFile& f) { f.counts = "10 2 1 9 4 4 0 0"; }, "ndof is 4; the number of directions must be 2 or 3"},
        {[](ControlFile& f) { f.counts = "10 2 1 9 1 4 0 0"; }, "ndof is 1; the number of directions must be 2 or 3"},
        {[](ControlFile& f) { f.counts = "-1 2 1 9 3 4 0 0"; }, "nnodes is -1; a count cannot be negative"},
        {[](ControlFile& f) { f.counts = "10 -2 1 9 3 4 0 0"; }, "nrestr is -2; a count cannot be negative"},
        {[](ControlFile& f) { f.counts = "10 2 -1 9 3 4 0 0"; }, "nelast is -1; a count cannot be negative"},
        {[](ControlFile& f) { f.counts = "10 2 1 -9 3 4 0 0"; }, "nelem is -9; a count cannot be negative"},
        {[](ControlFile& f) { f.counts = "10 2 1 9 3 -4 0 0"; }, "maxinc is -4; a count cannot be negative"},
        {[](ControlFile& f) { f.restraints[0] = "0 1 1 1"; }, "restraint record 1 names node 0, outside 1..10"},
        {[](ControlFile& f) { f.restraints[1] = "11 1 1 1"; }, "restraint record 2 names node 11, outside 1..10"},
        {[](ControlFile& f) { f.restraints[0] = "-3 1 1 1"; }, "restraint record 1 names node -3, outside 1..10"},
        {[](ControlFile& f) { f.counts = "0 1 0 0 2 0 0 0"; f.elastics.clear(); f.restraints = {"1 1 1"}; },
         "restraint record 1 names node 1, outside 1..0"},
        {[](ControlFile& f) { f.restraints[0] = ",1 1 1"; }, "restraint record 1 gives no node number"},
        {[](ControlFile& f) { f.restraints[0] = "/"; }, "restraint record 1 gives no node number"},
        {[](ControlFile& f) { f.elastics[0] = "2147483647 1.0 1.0 1.0"; },
         "elastic-support record 1 names node 2147483647, outside 1..10"},
        {[](ControlFile& f) { f.elastics[0] = "1*, 1.0 1.0 1.0"; }, "elastic-support record 1 gives no node number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        ControlFile file;
        c.change(file);
        restraint_flags.clear();
        elastic_constants.clear();
        std::string text;
        EXPECT_EQ(error_of(file, text), 0);  // data errors carry no number
        EXPECT_EQ(text, "Invalid data in file " + path + ": " + c.problem);
        // A rejected record wrote nothing: no table holds a non-zero entry
        // beyond what the records before it gave.
        for (int32_t flag : restraint_flags)
            EXPECT_TRUE(flag == 0 || flag == 1);
        for (float constant : elastic_constants)
            EXPECT_EQ(constant, 0.0f);
    }
}

// Runs in the death test's child: a small address space makes the
// allocation fail instead of exhausting the machine.
void read_with_little_memory(const std::string& dir)
{
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(1) << 30;
    setrlimit(RLIMIT_AS, &limit);
    set_fatal_error_handler(nullptr);  // report and end the process
    read_control_file(1, dir);
}

TEST_F(ControlFileRead, ATableThatCannotBeAllocatedIsError41)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit a small address space";
#endif
    ControlFile file;
    file.counts = "200000000 0 0 0 3 0 0 0";  // 2.4 GB per table
    write(file.text());
    EXPECT_EXIT(read_with_little_memory(dir), ::testing::ExitedWithCode(1),
                "Error 41: insufficient virtual memory");
}

} // namespace
