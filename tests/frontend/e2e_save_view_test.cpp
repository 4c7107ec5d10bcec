// The whole program from BEGIN to SAVE, VIEW and the exit question, on the
// example working directory: the report's frame in both languages, its
// extreme lines against what the pages show for the same load, the viewer
// started on it, and the language switch.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "results/number_text.h"
#include "tests/frontend/e2e_fixture.h"

namespace {

using SaveAndView = EndToEnd;

std::string trim(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The field from column `from` up to (not including) column `to`, trimmed.
std::string field(const std::string& line, int from, int to = 0)
{
    if (int(line.size()) < from)
        return "";
    return trim(to > 0 ? line.substr(std::size_t(from - 1), std::size_t(to - from)) : line.substr(std::size_t(from - 1)));
}

// The report's records; every line must end with CR LF and hold no other CR or LF.
std::vector<std::string> records_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lf = text.find('\n', at);
        if (lf == std::string::npos) {
            ADD_FAILURE() << "the report ends without CR LF: " << text.substr(at);
            break;
        }
        EXPECT_TRUE(lf > at && text[lf - 1] == '\r') << "a line without CR before its LF, at byte " << lf;
        std::string line = text.substr(at, lf - at - (lf > at && text[lf - 1] == '\r' ? 1 : 0));
        EXPECT_EQ(line.find('\r'), std::string::npos) << "a lone CR in: " << line;
        lines.push_back(line);
        at = lf + 1;
    }
    return lines;
}

std::size_t index_of(const std::vector<std::string>& lines, const std::string& start, std::size_t from = 0)
{
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0)
            return i;
    ADD_FAILURE() << "no record begins with \"" << start << "\"";
    return lines.size();
}

// Node numbers written side by side, each in `width` characters.
Rows numbers_in(const std::string& digits, std::size_t width)
{
    Rows all;
    for (std::size_t at = 0; at + width <= digits.size(); at += width)
        all.push_back(trim(digits.substr(at, width)));
    return all;
}

// A page text in general form 15.5 stands for the report's 14.7 text of
// the same float when both read as the same number to five digits.
void expect_same_number_to_five_digits(const std::string& page, const std::string& report)
{
    const double p = std::strtod(page.c_str(), nullptr), r = std::strtod(report.c_str(), nullptr);
    EXPECT_LE(std::fabs(p - r), 5e-5 * std::fabs(r) + 1e-30) << "page " << page << ", report " << report;
}

struct Captions {
    const char* first;
    const char* problem;
    const char* dashes;
    const char* load_case;
    const char* displacements;
    const char* maximum_values;
    const char* stresses;
    const char* none;
    const char* reactions;
    const char* modulus_header;
    int min_column, times_column;
    const char* projection_header;
    const char* closing;
};

const Captions english{"SAVE File for the current session:",
                       "Problem:",
                       "--------",
                       "LOADING CASE No. 1",
                       "EXTREME DISPLACEMENTS  (m):",
                       "Maximum values:",
                       "EXTREME STRESSES  (kN/m2):",
                       "None",
                       "EXTREME REACTIONS  (kN)",
                       "Support_Node  Maximum (modulus)",
                       34,
                       53,
                       "Support_Node  Maximum: X, Y, Z Projections",
                       "END of SAVE File"};
const Captions romanian{"Fisier de SALVARE pentru sesiunea curenta:",
                        "Problema:",
                        "---------",
                        "CAZUL de INCARCARE nr. 1",
                        "DEPLASARI EXTREME  (m):",
                        "Valori maxime:",
                        "TENSIUNI EXTREME  (kN/m2):",
                        "Nici unul",
                        "REACTIUNI EXTREME  (kN)",
                        "Nod_Suport    Maxima (modul)",
                        31,
                        47,
                        "Nod_Suport    Maxima: Proiectii X, Y, Z",
                        "Sfarsitul fisierului de salvare"};

// The frame: first records, section titles in order, the closing record last.
void expect_frame(const std::vector<std::string>& lines, const Captions& c, const std::string& path,
                  const std::string& title)
{
    ASSERT_GT(lines.size(), 30u);
    EXPECT_EQ(lines[0], c.first);
    EXPECT_EQ(lines[1], path);
    EXPECT_EQ(lines[3], " ");
    EXPECT_EQ(lines[4], c.problem);
    EXPECT_EQ(lines[5], c.dashes);
    EXPECT_EQ(trim(lines[6]), title);
    std::size_t at = 0;
    for (const char* t : {c.load_case, c.displacements, c.maximum_values, c.stresses, "MAXIMUM MAXIMORUM: ",
                          "MINIMUM MINIMORUM: ", c.reactions, c.modulus_header, c.projection_header}) {
        const std::size_t i = index_of(lines, t, at);
        EXPECT_GT(i + 1, at) << t << " out of order";
        at = i + 1;
    }
    EXPECT_EQ(lines.back(), c.closing);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.closing)), 1);
}

// The report's extreme lines against the pages, for the example frame
// (30 nodes: node numbers two wide; 40 elements; supports 1 to 6).
void expect_extremes_as_on_the_pages(const std::vector<std::string>& lines, const Captions& c)
{
    // Displacements: one row per direction after the column header.
    click_tab(1);
    const std::size_t d6 = index_of(lines, c.maximum_values) + 2;
    ASSERT_LT(d6 + 2, lines.size());
    for (int d = 1; d <= 3; ++d) {
        SCOPED_TRACE("direction " + std::to_string(d));
        choose_item(displacement_page, DIRECTION_COMBO, d);
        if (d == 1) {  // already shown: pick it again as the user would
            choose_item(displacement_page, DIRECTION_COMBO, 2);
            choose_item(displacement_page, DIRECTION_COMBO, 1);
        }
        const std::string& line = lines[d6 + std::size_t(d - 1)];
        EXPECT_EQ(line.substr(0, 1), std::string(1, "XYZ"[d - 1]));
        EXPECT_EQ(field(line, 10, 26), rows(displacement_page, DISPLACEMENT_VALUES)[std::size_t(d - 1)]);
        EXPECT_EQ(field(line, 26, 42), rows(displacement_page, DISPLACEMENT_TIMES)[std::size_t(d - 1)]);
        EXPECT_EQ(numbers_in(line.size() > 41 ? line.substr(41) : "", 2), rows(displacement_page, EXTREME_NODES_LIST));
    }

    // Stresses: the value after the caption, the listed elements, the times
    // of the first of them.
    click_tab(2);
    for (int s = 1; s <= 2; ++s) {
        SCOPED_TRACE(s == 1 ? "maximum maximorum" : "minimum minimorum");
        choose_item(stress_page, STRESS_EXTREME_COMBO, s == 1 ? 2 : 1);
        choose_item(stress_page, STRESS_EXTREME_COMBO, s);
        const std::string caption = s == 1 ? "MAXIMUM MAXIMORUM: " : "MINIMUM MINIMORUM: ";
        const std::size_t at = index_of(lines, caption);
        ASSERT_LT(at + 2, lines.size());
        const int value_id = s == 1 ? MAX_STRESS_VALUE : MIN_STRESS_VALUE;
        const int times_id = s == 1 ? MAX_STRESS_TIMES : MIN_STRESS_TIMES;
        EXPECT_EQ(lines[at].substr(caption.size()), rows(stress_page, value_id)[0]);
        Rows elements;
        for (std::size_t i = at + 2; i < lines.size() && !lines[i].empty(); ++i)
            elements.push_back(field(lines[i], 1, 10));
        EXPECT_EQ(elements, rows(stress_page, EXTREME_ELEMENTS_LIST));
        const std::string& first_row = lines[at + 2];
        const std::size_t dash = first_row.find(" - ");
        ASSERT_NE(dash, std::string::npos);
        const std::string first = field(first_row.substr(0, dash), 10), last = trim(first_row.substr(dash + 3));
        const Rows shown = rows(stress_page, times_id);
        if (s == 1) {
            EXPECT_EQ(first, shown[0]);
            EXPECT_EQ(last, shown[1] == "None" ? std::string(c.none) : shown[1]);
        } else {  // the page writes these two times in general form 15.5
            expect_same_number_to_five_digits(shown[0], first);
            if (shown[1] == "None")
                EXPECT_EQ(last, c.none);
            else
                expect_same_number_to_five_digits(shown[1], last);
        }
    }

    // Reactions: a modulus row and a projection row per support node, in
    // the order of the page's support list.
    click_tab(3);
    const Rows supports = rows(reaction_page, SUPPORT_LIST);
    ASSERT_EQ(supports, (Rows{"1", "2", "3", "4", "5", "6"}));
    const std::size_t r3 = index_of(lines, c.modulus_header) + 1;
    const std::size_t r5 = index_of(lines, c.projection_header) + 1;
    ASSERT_LT(r5 + supports.size(), lines.size() + 1);
    for (std::size_t k = 0; k < supports.size(); ++k) {
        SCOPED_TRACE("support " + supports[k]);
        click_row(reaction_page, SUPPORT_LIST, int(k + 1));
        const std::string& modulus = lines[r3 + k];
        const std::string& projections = lines[r5 + k];
        EXPECT_EQ(field(modulus, 1, 15), supports[k]);
        EXPECT_EQ(field(projections, 1, 15), supports[k]);
        const std::string times = field(modulus, c.times_column);
        const std::size_t dash = times.find(" - ");
        ASSERT_NE(dash, std::string::npos) << modulus;

        choose_item(reaction_page, EXTREMUM_COMBO, 1);
        Rows shown = rows(reaction_page, REACTION_VALUES);
        EXPECT_EQ(field(modulus, 15, c.min_column), shown[0]);
        EXPECT_EQ(times.substr(0, dash), rows(reaction_page, REACTION_TIME)[0]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(field(projections, 15 + 16 * i, 31 + 16 * i), shown[std::size_t(i + 1)]);

        choose_item(reaction_page, EXTREMUM_COMBO, 2);
        shown = rows(reaction_page, REACTION_VALUES);
        EXPECT_EQ(field(modulus, c.min_column, c.times_column), shown[0]);
        // Under "Minimum" the page writes the components and the time in
        // general form 15.5.
        expect_same_number_to_five_digits(rows(reaction_page, REACTION_TIME)[0], times.substr(dash + 3));
        for (int i = 0; i < 3; ++i)
            expect_same_number_to_five_digits(shown[std::size_t(i + 1)],
                                              field(projections, 63 + 16 * i, 79 + 16 * i));
    }
}

// SAVE clicked, the save chooser answered with `path`; the report's records.
std::vector<std::string> save_report_as(ScriptedPlatform& script, const std::string& working_dir,
                                        const std::string& path)
{
    script.expect_chooser(save_chooser(working_dir, path));
    click(main_dialog, SAVE_BUTTON);
    EXPECT_TRUE(widget_enabled(main_dialog, VIEW_BUTTON)) << "a written report can be viewed";
    return records_of(read_whole_file(path));
}

TEST_F(SaveAndView, EnglishReportOfTheExampleMatchesThePages)
{
    const WorkdirModel model = example_frame_model();
    const std::string dir = write_dir("Case1", model);
    const std::string path = root_ + "/Case1/english report.dat";
    run_program([&] {
        begin_and_pick(dir);
        ASSERT_TRUE(is_set(loaded_flag));
        EXPECT_EQ(shown_choice(main_dialog, SAVE_LANGUAGE_COMBO), "English");
        const std::vector<std::string> lines = save_report_as(script, dir, path);
        expect_frame(lines, english, path, model.title);
        expect_extremes_as_on_the_pages(lines, english);
    });
}

TEST_F(SaveAndView, RomanianReportFromLanguageFileThenEnglishViewedAndCountedAtExit)
{
    write_text_file(start_directory() + "/language.dat", "r\n");
    const WorkdirModel model = example_frame_model();
    const std::string dir = write_dir("Case1", model);
    const std::string romanian_path = root_ + "/romanian.dat";
    const std::string english_path = root_ + "/english.dat";
    // Two viewers still run at exit; Yes ends both.
    run_program([&] {
        begin_and_pick(dir);
        ASSERT_TRUE(is_set(loaded_flag));
        EXPECT_EQ(shown_choice(main_dialog, SAVE_LANGUAGE_COMBO), "Romanian");
        const std::vector<std::string> ro = save_report_as(script, dir, romanian_path);
        expect_frame(ro, romanian, romanian_path, model.title);
        expect_extremes_as_on_the_pages(ro, romanian);

        // VIEW: the viewer beside the program, the report path its one argument.
        click(main_dialog, VIEW_BUTTON);
        ASSERT_EQ(script.starts.size(), 1u);
        EXPECT_EQ(script.starts[0].program, script.program_directory + "/text_viewer");
        EXPECT_EQ(script.starts[0].arguments, std::vector<std::string>{romanian_path});

        // English chosen: VIEW waits for the next report, which has the English captions.
        choose_item(main_dialog, SAVE_LANGUAGE_COMBO, 1);
        EXPECT_EQ(report_language_flag, 0);
        EXPECT_FALSE(widget_enabled(main_dialog, VIEW_BUTTON));
        const std::vector<std::string> en = save_report_as(script, dir, english_path);
        expect_frame(en, english, english_path, model.title);
        click(main_dialog, VIEW_BUTTON);
        ASSERT_EQ(script.starts.size(), 2u);
        EXPECT_EQ(script.starts[1].arguments, std::vector<std::string>{english_path});
        EXPECT_NE(read_whole_file(romanian_path), read_whole_file(english_path));

        // A third viewer the user closes again is not counted.
        click(main_dialog, VIEW_BUTTON);
        ASSERT_EQ(script.starts.size(), 3u);
        script.end_child(script.starts[2].id);
        ExpectedBox question =
            viewers_question("2 Copies of \"Notepad\" Are Still Running!\nWould You Like to Terminate Them?", MB_YES);
        question.during = [] { EXPECT_EQ(main_dialog.window, nullptr) << "asked after the loop"; };
        script.expect_box(question);
    });
    EXPECT_EQ(script.terminated, (std::vector<ProcessId>{script.starts[0].id, script.starts[1].id}));
}

}  // namespace
