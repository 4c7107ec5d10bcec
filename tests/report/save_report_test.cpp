// Whole reports compared byte for byte with golden files that were read
// line by line against the report's layout; the key lines are also spelled
// out here.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "report/save_report.h"
#include "report_model_fixture.h"

using namespace report_test;

namespace {

constexpr std::time_t run_date_frame = 1586506542;  // Fri Apr 10 08:15:42 2020 UTC
constexpr std::time_t run_date_space = 1609891147;  // Tue Jan  5 23:59:07 2021 UTC

// The portal frame: ndof 2, 12 nodes, 9 elements; node 1 held in X and Y,
// node 12 in Y, node 5 on elastic supports.
void set_frame_model()
{
    // Twelve nodes, nine elements and two degrees of freedom; the fourth value reappears in the
    // heading as the maximum number of incident elements in a node.
    set_model(12, 9, 2, 4);
    control_data.nrestr = 2;
    control_data.nelast = 1;
    assign_fixed_text(problem_title, "Portal frame");
    restrain(1, 1);
    restrain(1, 2);
    restrain(12, 2);
    // Both constants belong to node 5; 1500 prints in fixed form as "1500." while 0.05 prints in
    // exponent form as "0.5E-01".
    set_elastic(5, 1, 1500.0f);
    set_elastic(5, 2, 0.05f);

    // Node n gets X 0.25(n-1) and Y -0.125n, with times 0.5n for X and 0.25n for Y; node 5 thus
    // lists as 1. and -0.625.
    for (int n = 2; n <= 9; ++n)
        set_node(n, 0.25f * float(n - 1), -0.125f * float(n), 0, 0.5f * float(n), 0.25f * float(n), 0);
    // Its Y of -3 wins by magnitude over every other node, so the Y row reads value -3., time 1.75
    // and node 7.
    set_node(7, 1.5f, -3.0f, 0, 3.5f, 1.75f, 0);      // the only Y extreme
    // Nodes 10 and 12 hold 2.5 and node 11 holds -2.5; ties go by magnitude, the time shown is
    // node 10's 1.0, and the two-digit node numbers run together as 101112.
    set_node(10, 2.5f, -0.5f, 0, 1.0f, 2.5f, 0);      // X: 10, 11 and 12 tie
    set_node(11, -2.5f, -0.25f, 0, 0.5f, 2.75f, 0);
    set_node(12, 2.5f, 0.0f, 0, 4.5f, 0.0f, 0);       // left out of the list, still searched

    // Element e joins nodes e and e+1 with maximum 10e and minimum -5e; element 9's minimum of -45
    // is replaced below by -50, so its row ends in 90. and -50.
    for (int e = 1; e <= 8; ++e)
        set_element(e, e, e + 1, 10.0f * float(e), 0, 0, -5.0f * float(e), 0, 0);
    set_element(9, 10, 12, 90.0f, 0, 0, -45.0f, 0, 0);
    // Index 3 is element 4 and index 6 is element 7; both are raised to 100, which becomes the
    // maximum maximorum above the plain maxima of 40 and 70.
    element_table[3].max_stress = 100.0f;             // maxima tie: 4 later, 7 equal
    element_table[3].max_time_first = 1.5f;
    element_table[3].max_time_last = 3.0f;
    element_table[6].max_stress = 100.0f;
    // Equal first and last times print as "2. - None" rather than repeating the time.
    element_table[6].max_time_first = 2.0f;
    element_table[6].max_time_last = 2.0f;
    element_table[1].min_stress = -50.0f;             // minima tie: 2 earlier, 9 later
    element_table[1].min_time_first = 0.5f;
    // A last time earlier than the first also prints the word, after two blanks, as "0.5 -  None";
    // element 9, with 1.0 then 4.5, prints both times.
    element_table[1].min_time_last = 0.25f;
    element_table[8].min_stress = -50.0f;
    element_table[8].min_time_first = 1.0f;
    element_table[8].min_time_last = 4.5f;

    // After the node come maximum, minimum, the maximum time, the minimum time, then three maximum
    // projections and three minimum projections; node 12 gives the row 75.5, 0.5E-01, "0.5 - 4.".
    add_support(1, 150.0f, 10.5f, 1.25f, 0.0f, 90.0f, 120.0f, 0, 6.3f, 8.4f, 0);
    add_support(5, 2000.0f, 0.0f, 2.75f, 0.0f, 0.0f, 2000.0f, 0, 0, 0, 0);
    add_support(12, 75.5f, 0.05f, 0.5f, 4.0f, 0.0f, 75.5f, 0, 0.0f, 0.05f, 0);
}

// A space model: ndof 3, 12 nodes, 3 elements, no elastic support, a
// left-over support slot with a stray node behind it, six-digit end nodes.
void set_space_model()
{
    set_model(12, 3, 3, 6);
    control_data.nrestr = 4;
    control_data.nelast = 0;
    // Leading blanks of the title are kept and trailing ones dropped, giving "  Space truss".
    assign_fixed_text(problem_title, "  Space truss   ");
    // An empty length unit leaves the displacement heading as "()"; the stress heading shows "
    // kN/m2" and the reaction heading "kN ".
    assign_fixed_text(control_data.length_unit, "");
    assign_fixed_text(control_data.force_unit, " kN");
    // Case 12 fills the two-character number field, so no blank follows "No."; case 1 prints as
    // "No. 1".
    load_case_number = 12;
    restrain(4, 1);
    restrain(4, 2);
    restrain(4, 3);
    // With three directions the unrestrained Z column is written as blanks, so this row ends in
    // five blanks where the two-direction frame row ends at Y.
    restrain(12, 2);
    for (int n = 1; n <= 12; ++n)
        set_node(n, 0.0625f * float(n % 4), 0.01f * float(n), -0.5f, 0.25f, 0.5f, 0.75f);
    // Node 3's Z of -1.5 ties node 12's 1.5 by magnitude; the Z row shows node 3's value and time
    // 1.25, followed by nodes 3 and 12.
    set_node(3, 0.125f, 0.02f, -1.5f, 0.25f, 0.5f, 1.25f);
    set_node(7, 0.0f, 0.2f, 0.5f, 0.0f, 2.25f, 0.75f);
    set_node(10, 0.5f, 0.1f, 0.25f, 1.5f, 0.5f, 0.75f);
    set_node(11, -0.5f, 0.11f, 0.25f, 1.75f, 0.5f, 0.75f);
    set_node(12, 0.5f, 0.0f, 1.5f, 2.0f, 0.0f, 3.0f);
    // Six-digit end nodes fill their fields, and 12345678 is written in exponent form rounded to
    // seven digits, 0.1234568E+08.
    set_element(1, 123456, 654321, 12345678.0f, 0.5f, 0.25f, -7.0f, 0.0f, 0.0f);
    set_element(2, 1, 2, 5.0f, 0.0f, 0.0f, -0.001234f, 0.75f, 0.75f);
    set_element(3, 2, 100000, 12345678.0f, 1.0f, 1.5f, 0.0f, 0.0f, 0.0f);
    add_support(4, 3.0f, 0.0f, 0.5f, 0.0f, 1.0f, 2.0f, 2.0f, 0, 0, 0);
    add_support(12, 4.5f, 1.0f, 2.0f, 0.25f, 0.0f, 4.5f, 0.0f, 0.0f, 1.0f, 0.0f);
    // A slot with node 0; the reaction row of node 7, held in the slot after it, is checked to be
    // absent from the report.
    add_support(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    add_support(7, 99.0f, 99.0f, 9.0f, 9.0f, 9, 9, 9, 9, 9, 9);
}

// A Romanian space frame: ndof 3, 10 nodes, 4 elements; rigid and elastic
// supports mixed in node order, node 5 both restrained and elastic, a zero
// elastic constant, a left-over support slot, load case 100.
void set_romanian_space_model()
{
    set_model(10, 4, 3, 3);
    control_data.nrestr = 3;
    control_data.nelast = 2;
    assign_fixed_text(problem_title, "Cadru spatial");
    assign_fixed_text(control_data.length_unit, "mm");
    assign_fixed_text(control_data.force_unit, "N");
    assign_fixed_text(control_data.area_unit, "mm2");
    load_case_number = 100;
    // Restraints and elastic constants are given in node order; node 2's X and Z restraints leave
    // a blank Y column between them.
    restrain(2, 1);
    restrain(2, 3);
    restrain(5, 2);
    // Node 5 is restrained in Y and elastic in Z; its elastic row prints 0. for the two unset
    // directions before 250.
    set_elastic(5, 3, 250.0f);
    set_elastic(8, 1, 1500.0f);
    set_elastic(8, 3, 0.05f);
    restrain(10, 1);
    restrain(10, 2);
    restrain(10, 3);
    // Node n gets X 0.1n, Y -0.05n and Z 0.125(n mod 3); node 2 would then list as 0.2, -0.1,
    // 0.25, a row the test checks is absent.
    for (int n = 1; n <= 10; ++n)
        set_node(n, 0.1f * float(n), -0.05f * float(n), 0.125f * float(n % 3), 0.5f, 1.0f, 1.5f);
    // Y ties by magnitude at 0.75; the row takes node 3's -0.75 and time 2.5 and lists nodes 3 and
    // 10.
    set_node(3, 0.3f, -0.75f, 0.125f, 0.5f, 2.5f, 1.5f);   // Y: 3 and 10 tie with opposite signs
    set_node(10, 1.0f, 0.75f, 0.125f, 4.0f, 3.0f, 1.5f);   // left out of the list, still searched
    set_node(5, 0.5f, -0.25f, 2.0f, 0.5f, 1.0f, 3.25f);    // the only Z extreme
    // Element 1 shows both maximum times, 0.5 then 2.5; element 3's last time 0.75 comes before
    // its first 1.5, so its maximum times end in "Nici unul".
    set_element(1, 1, 2, 250.0f, 0.5f, 2.5f, -10.0f, 0.25f, 0.25f);
    set_element(2, 2, 5, 125.0f, 1.0f, 1.0f, -20.0f, 1.0f, 0.5f);
    // Elements 3 and 4 tie at the minimum -30.5: element 3's equal times give the word, while
    // element 4 prints "0.75 - 3.5".
    set_element(3, 5, 8, 250.0f, 1.5f, 0.75f, -30.5f, 2.0f, 2.0f);
    set_element(4, 8, 10, 0.0f, 0.0f, 0.0f, -30.5f, 0.75f, 3.5f);
    add_support(2, 40.0f, 0.5f, 1.0f, 0.25f, 10.0f, 20.0f, 30.0f, 0.0f, 0.5f, 0.0f);
    add_support(5, 12.5f, 0.0f, 3.25f, 0.0f, 0.0f, 0.0f, 12.5f, 0.0f, 0.0f, 0.0f);
    add_support(8, 0.125f, 0.001f, 2.0f, 4.75f, -0.125f, 0.0f, 0.0f, 0.0f, 0.0f, 0.001f);
    add_support(10, 1234567.0f, 1.5f, 0.5f, 1.5f, 1234567.0f, -1.0f, 0.0f, 1.5f, 0.0f, 0.0f);
    add_support(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// One flag switches the displacement, stress and reaction sections together; the fixed clock
// appears in every heading as "05/04/2020   09:07:03", day before month.
ReportOptions options_for(ReportLanguage language, bool sections, std::time_t run_date)
{
    ReportOptions options;
    options.displacement_section = sections;
    options.stress_section = sections;
    options.reaction_section = sections;
    options.language = language;
    options.now = clock_at(2020, 4, 5, 9, 7, 3);
    options.run_date = run_date;
    return options;
}

// Splits on CR LF only; a tail with no CR LF is kept with a marker so a missing record end shows
// as a differing line, and an empty text gives no lines.
std::vector<std::string> report_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

class SaveReport : public ReportDirectory {
protected:
    // Writes save.dat and compares it with the golden file of that name;
    // REPORT_UPDATE_GOLDEN=1 stores it instead (then read it before committing).
    std::string write_and_compare(const ReportOptions& options, const std::string& golden)
    {
        std::string error;
        EXPECT_TRUE(write_report_file("save.dat", options, error)) << error;
        const std::string written = file_contents("save.dat");
        const std::string golden_path = std::string(GOLDEN_DIR) + "/" + golden;
        // Only the exact value "1" stores the file; any other value, or none, compares.
        if (const char* update = std::getenv("REPORT_UPDATE_GOLDEN"); update && std::string(update) == "1") {
            std::ofstream(golden_path, std::ios::binary) << written;
            return written;
        }
        const std::string expected = file_contents(golden_path);
        EXPECT_FALSE(expected.empty()) << "missing golden file " << golden_path;
        const std::vector<std::string> want = report_lines(expected), got = report_lines(written);
        // The shorter side is padded with "<missing>" or "<extra>" so every differing line is
        // reported with its number; the whole file is then compared as one string.
        for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i)
            EXPECT_EQ(i < got.size() ? got[i] : "<missing>", i < want.size() ? want[i] : "<extra>")
                << golden << " line " << i + 1;
        EXPECT_TRUE(written == expected) << golden << " differs byte for byte";
        return written;
    }
};

} // namespace

// With all three sections off the report holds only the heading with counts, restraints and
// elastic supports, the load case with its run date, and the closing record.
TEST_F(SaveReport, AllGatesClearGivesHeadingAndClosingOnly)
{
    set_frame_model();
    const std::string written = write_and_compare(options_for(ReportLanguage::english, false, run_date_frame),
                                                  "frame_english_no_sections.dat");
    const char* const expected =
        "SAVE File for the current session:\r\n"
        "save.dat\r\n"
        "05/04/2020   09:07:03\r\n"
        " \r\n"
        "Problem:\r\n"
        "--------\r\n"
        "Portal frame\r\n"
        "\r\n"
        " Number of Nodes: 12\r\n"
        " Number of Nodes with Restraints: 2\r\n"
        " Number of Elastic Supports: 1\r\n"
        " Number of Elements: 9\r\n"
        " Number of Degree of Freedom: 2\r\n"
        " Maximum Incident Elements in a Node: 4\r\n"
        " \r\n"
        " NODE    Restraints (direction)\r\n"
        " 1    X    Y\r\n"
        "12         Y\r\n"
        "\r\n"
        " Elastic Supports:\r\n"
        " NODE     Elastic Constants\r\n"
        " 5    1500.    0.5E-01\r\n"
        "\r\n"
        "\r\n"
        "LOADING CASE No. 1\r\n"
        "------------------\r\n"
        "Running Date: Apr 10, 2020; Time: 08:15:42\r\n"
        "\r\n"
        "END of SAVE File\r\n";
    EXPECT_EQ(written, expected);
}

TEST_F(SaveReport, EnglishFrameWithAllSections)
{
    set_frame_model();
    const std::vector<std::string> lines = report_lines(
        write_and_compare(options_for(ReportLanguage::english, true, run_date_frame), "frame_english_all.dat"));
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("EXTREME DISPLACEMENTS  (m):"));
    EXPECT_TRUE(has("NODE  X               Y"));
    EXPECT_TRUE(has(" 5    1.              -0.625"));
    EXPECT_TRUE(has("DirectionValue           Time            Nodes"));
    // The value starts at column 10, the time at column 26, and node numbers sit in two-character
    // fields from column 42; node 7 below is right-aligned as " 7".
    EXPECT_TRUE(has("X        2.5             1.              101112"));
    EXPECT_TRUE(has("Y        -3.             1.75             7"));
    EXPECT_TRUE(has("9        10  12           90.              -50."));
    EXPECT_TRUE(has("MAXIMUM MAXIMORUM: 100."));
    EXPECT_TRUE(has("4        1.5 - 3."));
    EXPECT_TRUE(has("7        2. - None"));
    EXPECT_TRUE(has("2        0.5 - 0.25") == false);
    EXPECT_TRUE(has("2        0.5 -  None"));
    EXPECT_TRUE(has("9        1. - 4.5"));
    EXPECT_TRUE(has("EXTREME REACTIONS  (kN)"));
    EXPECT_TRUE(has("Support_Node  Maximum (modulus)  Minimum (modulus)  Maximum Time - Minimum Time (sec)"));
    EXPECT_TRUE(has("12            75.5               0.5E-01            0.5 - 4."));
    EXPECT_TRUE(has("Support_Node  Maximum: X, Y Projections       Minimum: X, Y Projections"));
}

TEST_F(SaveReport, RomanianFrameWithAllSections)
{
    set_frame_model();
    const std::vector<std::string> lines = report_lines(
        write_and_compare(options_for(ReportLanguage::romanian, true, run_date_frame), "frame_romanian_all.dat"));
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_EQ(lines.front(), "Fisier de SALVARE pentru sesiunea curenta:");
    EXPECT_TRUE(has("CAZUL de INCARCARE nr. 1"));
    EXPECT_TRUE(has("Data rularii: Apr 10, 2020; Timp: 08:15:42"));
    EXPECT_TRUE(has("Directie Valoare         Timp            Noduri"));
    EXPECT_TRUE(has("7        2. - Nici unul"));
    EXPECT_TRUE(has("2        0.5 -  Nici unul"));
    EXPECT_TRUE(has("Nod_Suport    Maxima (modul)  Minima (modul)  Timp Maxima - Timp Minima (sec)"));
    // The Romanian headings are shorter, so the minimum column starts at position 31 instead of 34
    // and the values follow the headings.
    EXPECT_TRUE(has("12            75.5            0.5E-01         0.5 - 4."));
    EXPECT_EQ(lines.back(), "Sfarsitul fisierului de salvare");
}

TEST_F(SaveReport, SpaceModelWithThreeDirections)
{
    set_space_model();
    const std::vector<std::string> lines = report_lines(
        write_and_compare(options_for(ReportLanguage::english, true, run_date_space), "space_english_all.dat"));
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("  Space truss"));
    EXPECT_TRUE(has(" 4    X    Y    Z"));
    EXPECT_TRUE(has("12         Y     "));
    EXPECT_TRUE(has("LOADING CASE No.12"));
    EXPECT_TRUE(has("Running Date: Jan 05, 2021; Time: 23:59:07"));
    EXPECT_TRUE(has("EXTREME DISPLACEMENTS  ():"));
    EXPECT_TRUE(has("X        0.5             1.5             101112"));
    EXPECT_TRUE(has("Z        -1.5            1.25             312"));
    EXPECT_TRUE(has("1        123456  654321   0.1234568E+08    -7."));
    EXPECT_TRUE(has("EXTREME STRESSES  ( kN/m2):"));
    EXPECT_TRUE(has("3        2  100000        0.1234568E+08    0."));
    EXPECT_TRUE(has("1        0.5 - None"));
    EXPECT_TRUE(has("1        0. -  None"));
    EXPECT_TRUE(has("EXTREME REACTIONS  (kN )"));
    EXPECT_TRUE(has("12            0.              4.5             0.              0.              1.              0."));
    EXPECT_FALSE(has(" 7            99.                99.                9. - 9."));
}

TEST_F(SaveReport, DegenerateModelKeepsEveryRecord)
{
    // No restrained node, an elastic count without an elastic node, a blank
    // title, load case 100, NaN as the first value of every search.
    set_model(3, 2, 2, 2);
    control_data.nrestr = 0;
    control_data.nelast = 1;
    assign_fixed_text(problem_title, "    ");
    // Case 100 does not fit the two-character field and prints as two asterisks.
    load_case_number = 100;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Node 1's NaN X is the first X searched, and the X row is left as the direction letter alone;
    // in Y, node 1's 0.5 ties node 2's -0.5 and the row shows node 1's value and time 1.
    set_node(1, nan, 0.5f, 0, 0, 1.0f, 0);
    set_node(2, 3.0f, -0.5f, 0, 2.0f, 1.5f, 0);
    set_node(3, -3.0f, 0.25f, 0, 2.5f, 0.5f, 0);
    // Element 1's NaN maximum starts the maximum search, and the maximum maximorum line then ends
    // after its label with no value.
    set_element(1, 1, 2, nan, 0, 0, -1.0f, 0.5f, nan);
    set_element(2, 2, 3, 4.0f, 0, 0, -2.0f, 1.0f, nan);  // a NaN last time gives the word
    const std::vector<std::string> lines = report_lines(write_and_compare(
        options_for(ReportLanguage::english, true, run_date_frame), "degenerate_english_all.dat"));
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("LOADING CASE No.**"));
    EXPECT_TRUE(has("MAXIMUM MAXIMORUM:"));
    EXPECT_TRUE(has("MINIMUM MINIMORUM: -2."));
    EXPECT_TRUE(has("2        1. -  None"));
    EXPECT_TRUE(has("X"));
    EXPECT_TRUE(has("Y        0.5             1.              12"));
}

TEST_F(SaveReport, RomanianSpaceFrameWithMixedSupports)
{
    // The run date is written in local time: two hours east of UTC it is
    // already the next day.
    ::setenv("TZ", "XYZ-2", 1);
    ::tzset();
    set_romanian_space_model();
    // The checks inside write_and_compare are non-fatal, so a mismatch still reaches the reset to
    // UTC below.
    const std::vector<std::string> lines = report_lines(write_and_compare(
        options_for(ReportLanguage::romanian, true, run_date_space), "space_romanian_all.dat"));
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has(" Numar de grade de libertate: 3"));
    EXPECT_TRUE(has(" 2    X         Z"));
    EXPECT_TRUE(has(" 5         Y     "));
    EXPECT_TRUE(has("10    X    Y    Z"));
    EXPECT_TRUE(has(" 5    0.    0.    250."));
    EXPECT_TRUE(has(" 8    1500.    0.    0.5E-01"));
    EXPECT_TRUE(has("CAZUL de INCARCARE nr.**"));
    // 23:59:07 UTC on Jan 05, two hours later in this zone, becomes Jan 06 at 01:59:07.
    EXPECT_TRUE(has("Data rularii: Jan 06, 2021; Timp: 01:59:07"));
    // The length unit "mm" gives "(mm)" here, and force over area gives "N/mm2" in the stress
    // heading.
    EXPECT_TRUE(has("DEPLASARI EXTREME  (mm):"));
    EXPECT_TRUE(has("NOD   X               Y               Z"));
    EXPECT_TRUE(has(" 5    0.5             -0.25           2."));
    EXPECT_FALSE(has(" 2    0.2             -0.1            0.25"));
    EXPECT_TRUE(has("Y        -0.75           2.5              310"));
    EXPECT_TRUE(has("Z        2.              3.25             5"));
    EXPECT_TRUE(has("TENSIUNI EXTREME  (N/mm2):"));
    EXPECT_TRUE(has("1        0.5 - 2.5"));
    EXPECT_TRUE(has("3        1.5 - Nici unul"));
    EXPECT_TRUE(has("3        2. -  Nici unul"));
    EXPECT_TRUE(has("4        0.75 - 3.5"));
    EXPECT_TRUE(has("REACTIUNI EXTREME  (N)"));
    // Support 8's minimum 0.001 prints in exponent form as 0.1E-02, and both times print because
    // 4.75 is later than 2.
    EXPECT_TRUE(has(" 8            0.125           0.1E-02         2. - 4.75"));
    // The projection heading has 23 blanks between the maximum and the minimum labels.
    EXPECT_TRUE(has("Nod_Suport    Maxima: Proiectii X, Y, Z" + std::string(23, ' ') + "Minima: Proiectii X, Y, Z"));
    EXPECT_TRUE(has(" 8            -0.125          0.              0.              0.              0.              0.1E-02"));
    EXPECT_EQ(lines.back(), "Sfarsitul fisierului de salvare");
}
