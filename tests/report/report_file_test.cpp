// The report file itself: replacing, the gates one by one, empty models,
// and every way a write can fail.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

#include "report/report_sections.h"
#include "report/save_report.h"
#include "report_model_fixture.h"
#include "tests/support/call_watchdog.h"

using namespace report_test;

namespace {

// Two nodes, one element and two directions, with node 1 held in direction 1 and one support at
// node 1; the expected stress rows show that equal first and last times (0.5, 0.5) print as "0.5 -
// None", while 0.5 and 1 print as "0.5 - 1.".
void set_small_model()
{
    set_model(2, 1, 2, 1);
    control_data.nrestr = 1;
    restrain(1, 1);
    set_node(2, 0.5f, -0.25f, 0, 1.0f, 2.0f, 0);
    set_element(1, 1, 2, 3.0f, 0.5f, 0.5f, -3.0f, 0.5f, 1.0f);
    add_support(1, 2.0f, 1.0f, 0.5f, 1.5f, 2.0f, 0, 0, 1.0f, 0, 0);
}

// Only the chosen sections are switched on, and the clock and run date are fixed, so the date
// records come out the same on every run; run_date 0 prints as the epoch, Jan 01, 1970.
ReportOptions gates(bool displacement, bool stress, bool reaction)
{
    ReportOptions options;
    options.displacement_section = displacement;
    options.stress_section = stress;
    options.reaction_section = reaction;
    options.now = clock_at(2024, 12, 31, 23, 5, 9);
    options.run_date = 0;
    return options;
}

// The records after the run-date record, up to the end.
std::string after_run_date(const std::string& report)
{
    // Finds the run-date record, then the CR LF that ends it; the + 2 skips that CR LF, so the
    // result starts with the record after it.
    const std::size_t at = report.find("Running Date: ");
    return report.substr(report.find("\r\n", at) + 2);
}

// Each test gets its own working directory in UTC, so the relative "save.dat" never clashes
// between tests.
class ReportFile : public ReportDirectory {};

} // namespace

// The same save.dat is rewritten three times, and each time the whole tail after the run-date
// record is compared, so nothing from an earlier, longer write may remain at its end.
TEST_F(ReportFile, EachGateWritesOnlyItsSectionInPlace)
{
    set_small_model();
    std::string error;
    // With only the stress gate on, its section follows three empty records, one for each of the
    // sections before it.
    ASSERT_TRUE(write_report_file("save.dat", gates(false, true, false), error)) << error;
    EXPECT_EQ(after_run_date(file_contents("save.dat")),
              "\r\n\r\n\r\nEXTREME STRESSES  (kN/m2):\r\n"
              "\r\n"
              "Element  End Nodes        Maximum Stress   Minimum Stress\r\n"
              "1        1  2             3.               -3.\r\n"
              "\r\n"
              "MAXIMUM MAXIMORUM: 3.\r\n"
              "Element  Time (First - Last)\r\n"
              "1        0.5 - None\r\n"
              "\r\n"
              "MINIMUM MINIMORUM: -3.\r\n"
              "Element  Time (First - Last)\r\n"
              "1        0.5 - 1.\r\n"
              "END of SAVE File\r\n");

    ASSERT_TRUE(write_report_file("save.dat", gates(false, false, true), error)) << error;
    EXPECT_EQ(after_run_date(file_contents("save.dat")),
              "\r\n\r\n\r\nEXTREME REACTIONS  (kN)\r\n"
              "\r\n"
              "Support_Node  Maximum (modulus)  Minimum (modulus)  Maximum Time - Minimum Time (sec)\r\n"
              "1             2.                 1.                 0.5 - 1.5\r\n"
              "\r\n"
              "Support_Node  Maximum: X, Y Projections       Minimum: X, Y Projections\r\n"
              "1             2.              0.              1.              0.\r\n"
              "END of SAVE File\r\n");

    // The displacement section comes first, so only one empty record stands before it; node 1 is
    // absent from the expected rows.
    ASSERT_TRUE(write_report_file("save.dat", gates(true, false, false), error)) << error;
    EXPECT_EQ(after_run_date(file_contents("save.dat")),
              "\r\nEXTREME DISPLACEMENTS  (m):\r\n"
              "NODE X               Y\r\n"
              "\r\n"
              "2    0.5             -0.25\r\n"
              "\r\n"
              "Maximum values:\r\n"
              "DirectionValue           Time            Nodes\r\n"
              "X        0.5             1.              2\r\n"
              "Y        -0.25           2.              2\r\n"
              "END of SAVE File\r\n");
}

TEST_F(ReportFile, DateLineAndEpochRunDate)
{
    set_small_model();
    std::string error;
    ASSERT_TRUE(write_report_file("save.dat", gates(false, false, false), error)) << error;
    const std::string report = file_contents("save.dat");
    // The date record comes from clock_at, day first: 31/12/2024 followed by 23:05:09.
    EXPECT_NE(report.find("\r\n31/12/2024   23:05:09\r\n"), std::string::npos);
    EXPECT_NE(report.find("\r\nRunning Date: Jan 01, 1970; Time: 00:00:00\r\n"), std::string::npos);
}

TEST_F(ReportFile, ModelWithoutNodesOrElementsIsWrittenToTheEnd)
{
    // No nodes and no elements, but three directions: the direction rows X, Y, Z are written
    // without values, and the reaction headings name three projections.
    set_model(0, 0, 3, 0);
    std::string error;
    ASSERT_TRUE(write_report_file("save.dat", gates(true, true, true), error)) << error;
    const std::string tail = after_run_date(file_contents("save.dat"));
    EXPECT_NE(tail.find("\r\nDirectionValue           Time            Nodes\r\nX\r\nY\r\nZ\r\n"), std::string::npos);
    EXPECT_NE(tail.find("\r\nMAXIMUM MAXIMORUM:\r\nElement  Time (First - Last)\r\n\r\nMINIMUM MINIMORUM:\r\n"),
              std::string::npos);
    EXPECT_TRUE(tail.ends_with("Minimum: X, Y, Z Projections\r\nEND of SAVE File\r\n"));
}

TEST_F(ReportFile, ExistingFileIsReplacedWhole)
{
    set_small_model();
    {
        std::ofstream old("save.dat", std::ios::binary);
        // The old content is far longer than any report written here, so a file that was only
        // overwritten, not cut short, would keep '#' bytes past the report.
        old << std::string(100000, '#');
    }
    std::string error;
    ASSERT_TRUE(write_report_file("save.dat", gates(false, false, false), error)) << error;
    const std::string report = file_contents("save.dat");
    EXPECT_EQ(report.find('#'), std::string::npos);
    // The file has to end at the report's end record, not in leftover bytes.
    EXPECT_TRUE(report.ends_with("\r\nEND of SAVE File\r\n"));
}

TEST_F(ReportFile, LongPathIsWrittenWhole)
{
    set_small_model();
    // A 200-character name under the test directory; the report must hold the whole path as a
    // record of its own.
    const std::string name = std::string(200, 'r') + ".dat";
    const std::string path = directory + "/" + name;
    std::string error;
    ASSERT_TRUE(write_report_file(path, gates(false, false, false), error)) << error;
    EXPECT_NE(file_contents(path).find("\r\n" + path + "\r\n"), std::string::npos);
}

TEST_F(ReportFile, FailedWritesAreReportedWithTheFileName)
{
    set_small_model();
    // Created relative to the test's own directory, so the relative paths in the cases point
    // inside it.
    ASSERT_EQ(::mkdir("a_directory", 0755), 0);
    struct Case { std::string path; const char* cause; };
    std::vector<Case> cases = {
        {"a_directory", "Is a directory"},
        {"no_such_directory/save.dat", "No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(write_report_file(c.path, gates(true, true, true), error)) << c.path;
        // The message gives the path exactly as it was passed, followed by the system's text for
        // the cause.
        EXPECT_EQ(error, "Cannot write the report file " + c.path + ": " + c.cause);
    }
}

// A write that fails part-way (here at a file-size limit, as at a full
// disk) is reported, not only a failed open.
TEST_F(ReportFile, WriteThatFailsPartWayIsReported)
{
    set_small_model();
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit small = before;
    // A 100-byte limit is smaller than any report with all three sections, so the open succeeds
    // and a later write fails.
    small.rlim_cur = 100;
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG ("File too large") instead of
    // killing the process.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // Only this call runs under the limit; the limit and the signal handler are restored right
    // after it, before any check writes output.
    const bool written = write_report_file("save.dat", gates(true, true, true), error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "Cannot write the report file save.dat: File too large");
}

// Only a regular file or a new one takes the report. Anything else is
// refused before a byte is written, and a pipe without a reader fails at
// once instead of waiting for one.
TEST_F(ReportFile, TargetsOtherThanRegularFilesAreRefusedWithoutWaiting)
{
    set_small_model();
    ASSERT_EQ(::mkdir("a_directory", 0755), 0);
    ASSERT_EQ(::mkfifo("a_pipe", 0644), 0);
    ASSERT_EQ(::mkfifo("a_read_pipe", 0644), 0);
    // Binding a Unix socket to a relative name leaves a socket file named a_socket in the test
    // directory.
    const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket_fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "a_socket");
    ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A reader waits on a_read_pipe: an open for writing there would succeed.
    const int reader = ::open("a_read_pipe", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The link is followed: the target is judged by what it points to, a named pipe.
    ASSERT_EQ(::symlink("a_pipe", "link_to_pipe"), 0);

    struct Case { const char* path; const char* cause; };
    const Case cases[] = {
        {"a_pipe", "Not a regular file (a named pipe)"},
        {"a_read_pipe", "Not a regular file (a named pipe)"},
        {"link_to_pipe", "Not a regular file (a named pipe)"},
        {"/dev/null", "Not a regular file (a device)"},
        {"/dev/full", "Not a regular file (a device)"},
        {"a_socket", "Not a regular file (a socket)"},
        {"a_directory", "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        bool written = true, hung = false;
        {
            // The watchdog exists only for the length of the call; if it has fired, the call is
            // taken to have waited.
            CallWatchdog watchdog;
            written = write_report_file(c.path, gates(true, true, true), error);
            hung = watchdog.fired();
        }
        EXPECT_FALSE(hung) << "the save waited on " << c.path;
        EXPECT_FALSE(written);
        EXPECT_EQ(error, std::string("Cannot write the report file ") + c.path + ": " + c.cause);
    }
    char byte;
    // The reader is non-blocking: with no writer a read returns 0, with a writer but no data it
    // returns -1, and only bytes that reached the pipe would give a positive count.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing reached the waiting reader";
    ::close(reader);
    ::close(socket_fd);
}

TEST_F(ReportFile, FileTimeTextIsInLocalTimeWithEnglishNames)
{
    // These expectations are in UTC, which the fixture set; they are three-letter English names in
    // a fixed-width layout.
    EXPECT_EQ(file_time_text(1586506542), "Fri Apr 10 08:15:42 2020");
    EXPECT_EQ(file_time_text(1609891147), "Tue Jan 05 23:59:07 2021");
    ::setenv("TZ", "XYZ-2", 1);  // two hours east of UTC
    ::tzset();
    // In POSIX TZ, "-2" means two hours ahead of UTC, so 23:59:07 on Tue Jan 05 becomes 01:59:07
    // on Wed Jan 06; TZ then goes back to UTC.
    EXPECT_EQ(file_time_text(1609891147), "Wed Jan 06 01:59:07 2021");
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

TEST_F(ReportFile, EndNodePairsAreWrittenWholeAndKeptApartFromTheStress)
{
    struct Case { int32_t node1, node2; const char* row; };
    // In every row the minimum stress starts at column 43: row 1 is 9 + 17 + 17, and row 4 is 9 +
    // 22 node characters + a blank + 11, so a wider pair shortens the maximum-stress field.
    const Case cases[] = {
        {10, 12, "1        10  12           5.               -1."},
        {1234567, 1234567, "2        1234567  1234567 5.               -1."},
        // 17 characters end at column 26: without the blank the stress
        // would read as a digit of the second node.
        {12345678, 1234567, "3        12345678  1234567 5.              -1."},
        {1234567890, 1234567890, "4        1234567890  1234567890 5.         -1."},
    };
    // Four elements over two nodes; the end-node numbers in the elements are only printed, never
    // checked against the node count.
    set_model(2, 4, 2, 1);
    for (int e = 1; e <= 4; ++e)
        set_element(e, cases[e - 1].node1, cases[e - 1].node2, 5.0f, 0, 0, -1.0f, 0, 0);
    std::string error;
    ASSERT_TRUE(write_report_file("save.dat", gates(false, true, false), error)) << error;
    const std::string report = file_contents("save.dat");
    for (const Case& c : cases)
        EXPECT_NE(report.find(std::string("\r\n") + c.row + "\r\n"), std::string::npos) << c.row;
}

// Integer form 2 is the load case's own field, not a column a longer text
// could run past: a case outside -9..99 is written as two asterisks, which
// no reader can take for a case number, rather than widening the line.
TEST_F(ReportFile, LoadCaseNumberInItsTwoPlaces)
{
    struct Case { int32_t number; const char* english; const char* romanian; };
    // Two character places: 1 is right-aligned as " 1", -9 just fits, and 100 and -10 do not.
    const Case cases[] = {
        {1, "LOADING CASE No. 1", "CAZUL de INCARCARE nr. 1"},
        {12, "LOADING CASE No.12", "CAZUL de INCARCARE nr.12"},
        {100, "LOADING CASE No.**", "CAZUL de INCARCARE nr.**"},
        {-9, "LOADING CASE No.-9", "CAZUL de INCARCARE nr.-9"},
        {-10, "LOADING CASE No.**", "CAZUL de INCARCARE nr.**"},
    };
    set_small_model();
    for (const Case& c : cases) {
        // Set after set_small_model, because set_model resets the load case number to 1.
        load_case_number = c.number;
        for (ReportLanguage language : {ReportLanguage::english, ReportLanguage::romanian}) {
            ReportOptions options = gates(false, false, false);
            options.language = language;
            std::string error;
            ASSERT_TRUE(write_report_file("save.dat", options, error)) << error;
            const std::string line = language == ReportLanguage::english ? c.english : c.romanian;
            // The case line stands after an empty record and is underlined by a dashes record, in
            // both languages.
            EXPECT_NE(file_contents("save.dat").find("\r\n\r\n" + line + "\r\n------------------\r\n"),
                      std::string::npos)
                << line;
        }
    }
}
