// The whole program from BEGIN to the three pages, driven as a user drives
// it: BEGIN clicked, the chooser answered, tabs, list rows and drop-downs
// clicked or keyed; every value checked against the fixture worked out by
// hand (tests/frontend/e2e_fixture.h).
#include <cstdio>

#include <QScrollBar>

#include "tests/frontend/e2e_fixture.h"

namespace {

using LoadAndBrowse = EndToEnd;

// The three-direction chain (see chain_three_directions), page by page.
void browse_three_direction_chain()
{
    // DISPLACEMENT is up after the load, showing the extreme of X.
    EXPECT_EQ(choices(displacement_page, DIRECTION_COMBO), (Rows{"X", "Y", "Z"}));
    EXPECT_EQ(shown_choice(displacement_page, DIRECTION_COMBO), "X");
    EXPECT_EQ(rows(displacement_page, NODE_LIST), (Rows{"1", "2", "3", "4"}));
    EXPECT_EQ(selected_row(displacement_page, NODE_LIST), 0);
    EXPECT_EQ(label(displacement_page, VALUE_ROW_LABELS), "X\nY\nZ");
    EXPECT_EQ(label(displacement_page, DISPLACEMENT_UNIT_TEXT), "mm");
    EXPECT_EQ(label(displacement_page, DISPLACEMENT_TIME_UNIT_TEXT), "sec");
    // |X| 6 at nodes 3 (-6, step 5) and 4 (+6): node 3's value and time.
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_VALUES), (Rows{"-6.", "", ""}));
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_TIMES), (Rows{"2.5", "", ""}));
    EXPECT_EQ(rows(displacement_page, EXTREME_NODES_LIST), (Rows{"3", "4"}));

    // Y: |2.5| at node 2 (-2.5, step 3) and node 3 (+2.5, step 1).
    press(displacement_page, DIRECTION_COMBO, Qt::Key_Down);
    EXPECT_EQ(shown_choice(displacement_page, DIRECTION_COMBO), "Y");
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_VALUES), (Rows{"", "-2.5", ""}));
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_TIMES), (Rows{"", "1.5", ""}));
    EXPECT_EQ(rows(displacement_page, EXTREME_NODES_LIST), (Rows{"2", "3"}));
    // Z: node 4 alone, -2 at step 2.
    press(displacement_page, DIRECTION_COMBO, Qt::Key_Down);
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_VALUES), (Rows{"", "", "-2."}));
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_TIMES), (Rows{"", "", "1."}));
    EXPECT_EQ(rows(displacement_page, EXTREME_NODES_LIST), (Rows{"4"}));

    // Node 2: +4 first at step 2 (the -4 of step 4 is no larger), -2.5 at
    // step 3, 1.5 first at step 1. The extreme-nodes rows are blanked.
    click_row(displacement_page, NODE_LIST, 2);
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_VALUES), (Rows{"4.", "-2.5", "1.5"}));
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_TIMES), (Rows{"1.", "1.5", "0.5"}));
    EXPECT_EQ(rows(displacement_page, EXTREME_NODES_LIST), (Rows{""}));
    EXPECT_EQ(shown_choice(displacement_page, DIRECTION_COMBO), "Z");
    press(displacement_page, NODE_LIST, Qt::Key_Down);  // node 3
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_VALUES), (Rows{"-6.", "2.5", "0."}));
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_TIMES), (Rows{"2.5", "0.5", "0."}));
    click_row(displacement_page, NODE_LIST, 1);  // restrained: never moves
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_VALUES), (Rows{"0.", "0.", "0."}));
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_TIMES), (Rows{"0.", "0.", "0."}));
    click_row(displacement_page, NODE_LIST, 4);
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_VALUES), (Rows{"6.", "1.", "-2."}));
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_TIMES), (Rows{"1.5", "0.", "1."}));

    // STRESS: maxima 30 (e1, first 0.5, again at 1 and 2), 30 (e2, at 0
    // only), 25 (e3): "Maximum Maximorum" 30 at elements 1 and 2.
    click_tab(2);
    EXPECT_EQ(rows(stress_page, ELEMENT_LIST), (Rows{"1", "2", "3"}));
    EXPECT_EQ(shown_choice(stress_page, STRESS_EXTREME_COMBO), "Maximum Maximorum");
    EXPECT_EQ(label(stress_page, STRESS_UNIT_TEXT), "kN/m2");
    EXPECT_EQ(label(stress_page, END_NODES_TEXT), "");
    EXPECT_EQ(rows(stress_page, EXTREME_ELEMENTS_LIST), (Rows{"1", "2"}));
    EXPECT_EQ(rows(stress_page, MAX_STRESS_VALUE), (Rows{"30."}));
    EXPECT_EQ(rows(stress_page, MAX_STRESS_TIMES), (Rows{"0.5", "2."}));
    EXPECT_EQ(rows(stress_page, MIN_STRESS_VALUE), (Rows{""}));
    EXPECT_EQ(rows(stress_page, MIN_STRESS_TIMES), (Rows{"", ""}));

    // Minima -20 (e1), -40 (e2 at 1 and 2), -40 (e3 at 0 and 2.5).
    press(stress_page, STRESS_EXTREME_COMBO, Qt::Key_Down);
    EXPECT_EQ(shown_choice(stress_page, STRESS_EXTREME_COMBO), "Minimum Minimorum");
    EXPECT_EQ(rows(stress_page, EXTREME_ELEMENTS_LIST), (Rows{"2", "3"}));
    EXPECT_EQ(rows(stress_page, MAX_STRESS_VALUE), (Rows{""}));
    EXPECT_EQ(rows(stress_page, MAX_STRESS_TIMES), (Rows{"", ""}));
    EXPECT_EQ(rows(stress_page, MIN_STRESS_VALUE), (Rows{"-40."}));
    EXPECT_EQ(rows(stress_page, MIN_STRESS_TIMES), (Rows{"1.", "2."}));

    // Element 3: maximum 20 at 0.5 and 1.5, then 25 at 2: the last time
    // (1.5) is earlier than the first (2) and shows as None.
    click_row(stress_page, ELEMENT_LIST, 3);
    EXPECT_EQ(label(stress_page, END_NODES_TEXT), "3 - 4");
    EXPECT_EQ(rows(stress_page, MAX_STRESS_VALUE), (Rows{"25."}));
    EXPECT_EQ(rows(stress_page, MAX_STRESS_TIMES), (Rows{"2.", "None"}));
    EXPECT_EQ(rows(stress_page, MIN_STRESS_VALUE), (Rows{"-40."}));
    EXPECT_EQ(rows(stress_page, MIN_STRESS_TIMES), (Rows{"0.", "2.5"}));
    EXPECT_EQ(rows(stress_page, EXTREME_ELEMENTS_LIST), (Rows{"", ""}));
    press(stress_page, ELEMENT_LIST, Qt::Key_Up);  // element 2: maximum once, at 0
    EXPECT_EQ(label(stress_page, END_NODES_TEXT), "2 - 3");
    EXPECT_EQ(rows(stress_page, MAX_STRESS_VALUE), (Rows{"30."}));
    EXPECT_EQ(rows(stress_page, MAX_STRESS_TIMES), (Rows{"0.", "None"}));
    EXPECT_EQ(rows(stress_page, MIN_STRESS_TIMES), (Rows{"1.", "2."}));

    // Back to the maximum; the end nodes of element 2 stay; element 1
    // chosen in the extreme list leaves ELEMENT_LIST on element 2.
    press(stress_page, STRESS_EXTREME_COMBO, Qt::Key_Up);
    EXPECT_EQ(label(stress_page, END_NODES_TEXT), "2 - 3");
    EXPECT_EQ(rows(stress_page, EXTREME_ELEMENTS_LIST), (Rows{"1", "2"}));
    click_row(stress_page, EXTREME_ELEMENTS_LIST, 1);
    EXPECT_EQ(label(stress_page, END_NODES_TEXT), "1 - 2");
    EXPECT_EQ(rows(stress_page, MAX_STRESS_VALUE), (Rows{"30."}));
    EXPECT_EQ(rows(stress_page, MAX_STRESS_TIMES), (Rows{"0.5", "2."}));
    EXPECT_EQ(rows(stress_page, MIN_STRESS_VALUE), (Rows{"-20."}));
    EXPECT_EQ(rows(stress_page, MIN_STRESS_TIMES), (Rows{"1.5", "2.5"}));
    EXPECT_EQ(selected_row(stress_page, ELEMENT_LIST), 2);

    // REACTION: node 1 takes +F1 along X; node 2 takes F2 - F1 along X;
    // node 4 takes -F3 along (0.6, 0.8, 0).
    click_tab(3);
    EXPECT_EQ(rows(reaction_page, SUPPORT_LIST), (Rows{"1", "2", "4"}));
    EXPECT_EQ(selected_row(reaction_page, SUPPORT_LIST), 1);
    EXPECT_EQ(shown_choice(reaction_page, EXTREMUM_COMBO), "Maximum");
    EXPECT_EQ(label(reaction_page, REACTION_ROW_LABELS), "| R |\nRX\nRY\nRZ");
    EXPECT_EQ(label(reaction_page, REACTION_UNIT_TEXT), "kN");
    // |F1| = 10 30 20 40 40 0: largest 40 first at step 3, smallest 0 at 5.
    EXPECT_EQ(rows(reaction_page, REACTION_VALUES), (Rows{"40.", "40.", "0.", "0."}));
    EXPECT_EQ(rows(reaction_page, REACTION_TIME), (Rows{"1.5"}));
    press(reaction_page, EXTREMUM_COMBO, Qt::Key_Down);
    EXPECT_EQ(rows(reaction_page, REACTION_VALUES), (Rows{"0.", "0.", "0.", "0."}));
    EXPECT_EQ(rows(reaction_page, REACTION_TIME), (Rows{"2.5"}));
    // F2 - F1 = 10 40 -30 -40 70 60: smallest 10 at step 0, largest 70 at 4.
    click_row(reaction_page, SUPPORT_LIST, 2);
    EXPECT_EQ(shown_choice(reaction_page, EXTREMUM_COMBO), "Minimum");
    EXPECT_EQ(rows(reaction_page, REACTION_VALUES), (Rows{"10.", "10.", "0.", "0."}));
    EXPECT_EQ(rows(reaction_page, REACTION_TIME), (Rows{"0."}));
    press(reaction_page, EXTREMUM_COMBO, Qt::Key_Up);
    EXPECT_EQ(rows(reaction_page, REACTION_VALUES), (Rows{"70.", "70.", "0.", "0."}));
    EXPECT_EQ(rows(reaction_page, REACTION_TIME), (Rows{"2."}));
    // |F3| = 0 50 100 25 100 50: 100 first at step 2, where -F3 = +100.
    press(reaction_page, SUPPORT_LIST, Qt::Key_Down);
    EXPECT_EQ(rows(reaction_page, REACTION_VALUES), (Rows{"100.", "60.", "80.", "0."}));
    EXPECT_EQ(rows(reaction_page, REACTION_TIME), (Rows{"1."}));
    click_row(reaction_page, REACTION_VALUES, 2);  // shows the same again
    EXPECT_EQ(rows(reaction_page, REACTION_VALUES), (Rows{"100.", "60.", "80.", "0."}));
    choose_item(reaction_page, EXTREMUM_COMBO, 2);
    EXPECT_EQ(rows(reaction_page, REACTION_VALUES), (Rows{"0.", "0.", "0.", "0."}));
    EXPECT_EQ(rows(reaction_page, REACTION_TIME), (Rows{"0."}));
}

// The user drags a list's scroll bar to its end.
void scroll_to_end(DialogObject& dialog, int id)
{
    ShownList* list = list_of(dialog, id);
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();  // the list lays out its rows
    QScrollBar* bar = list->view()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_GT(bar->value(), 0) << "list " << id << " has more rows than it shows";
}

// The row (1-based) drawn at the top of a list's window.
int first_shown_row(DialogObject& dialog, int id)
{
    ShownList* list = list_of(dialog, id);
    if (!list)
        return -1;
    QCoreApplication::processEvents();  // the list lays out its rows
    return list->view()->indexAt(QPoint(2, 2)).row() + 1;
}

void expect_main_texts(const std::string& title, const std::string& directory, const std::string& time_step)
{
    EXPECT_EQ(object_text(main_dialog, PROBLEM_TITLE_TEXT), title);
    EXPECT_EQ(label(main_dialog, PROBLEM_TITLE_TEXT), title);
    EXPECT_EQ(object_text(main_dialog, WORKING_DIRECTORY_TEXT), directory);
    EXPECT_EQ(label(main_dialog, WORKING_DIRECTORY_TEXT), directory);
    EXPECT_EQ(object_text(main_dialog, TIME_STEP_TEXT), time_step);
}

TEST_F(LoadAndBrowse, ThreeDirectionChainShowsTheHandComputedExtremes)
{
    const std::string dir = write_dir("Case7", chain_three_directions());
    run_program([&] {
        EXPECT_FALSE(widget_enabled(main_dialog, RESULT_TABS));
        begin_and_pick(dir);
        ASSERT_TRUE(is_set(loaded_flag));
        EXPECT_EQ(load_case_number, 7);
        expect_main_texts("Chain of three bars", dir, "DT= 0.5\rIDT= 5");
        EXPECT_TRUE(widget_enabled(main_dialog, RESULT_TABS));
        EXPECT_TRUE(widget_enabled(main_dialog, SAVE_BUTTON));
        EXPECT_FALSE(widget_enabled(main_dialog, VIEW_BUTTON));
        EXPECT_EQ(shown_choice(main_dialog, SAVE_LANGUAGE_COMBO), "English");
        browse_three_direction_chain();
    });
}

TEST_F(LoadAndBrowse, SecondLoadWithFewerNodesAndTwoDirectionsReplacesTheFirst)
{
    const std::string first = write_dir("Case7", chain_three_directions());
    const std::string second = write_dir("Case12", chain_two_directions());
    run_program([&] {
        begin_and_pick(first);
        ASSERT_TRUE(is_set(loaded_flag));
        click_tab(3);  // the user was on REACTION
        begin_and_pick(second);
        ASSERT_TRUE(is_set(loaded_flag));
        EXPECT_EQ(load_case_number, 12);
        expect_main_texts("Two bars", second, "DT= 0.25\rIDT= 3");

        // Every load starts on tab 1.
        EXPECT_TRUE(dialog_control_widget(displacement_page, NODE_LIST)->isVisible());
        EXPECT_EQ(choices(displacement_page, DIRECTION_COMBO), (Rows{"X", "Y"}));
        EXPECT_EQ(label(displacement_page, VALUE_ROW_LABELS), "X\nY");
        EXPECT_EQ(rows(displacement_page, NODE_LIST), (Rows{"1", "2", "3"}));
        // |X| 0.75 at node 2 (-0.75 at 0.5) and node 3 (+0.75 at 0.25).
        EXPECT_EQ(rows(displacement_page, DISPLACEMENT_VALUES), (Rows{"-0.75", "", ""}));
        EXPECT_EQ(rows(displacement_page, DISPLACEMENT_TIMES), (Rows{"0.5", "", ""}));
        EXPECT_EQ(rows(displacement_page, EXTREME_NODES_LIST), (Rows{"2", "3"}));
        choose_item(displacement_page, DIRECTION_COMBO, 2);
        EXPECT_EQ(rows(displacement_page, DISPLACEMENT_VALUES), (Rows{"", "1.25", ""}));
        EXPECT_EQ(rows(displacement_page, DISPLACEMENT_TIMES), (Rows{"", "0.75", ""}));
        EXPECT_EQ(rows(displacement_page, EXTREME_NODES_LIST), (Rows{"2", "3"}));
        // Node 3: Y is -1.25 first (step 0), +1.25 later is no larger.
        click_row(displacement_page, NODE_LIST, 3);
        EXPECT_EQ(rows(displacement_page, DISPLACEMENT_VALUES), (Rows{"0.75", "-1.25", ""}));
        EXPECT_EQ(rows(displacement_page, DISPLACEMENT_TIMES), (Rows{"0.25", "0.", ""}));

        click_tab(2);
        EXPECT_EQ(rows(stress_page, ELEMENT_LIST), (Rows{"1", "2"}));
        // Maxima 1.5 (e1) and 7 (e2 at 0.25, again up to 0.75).
        EXPECT_EQ(rows(stress_page, EXTREME_ELEMENTS_LIST), (Rows{"2"}));
        EXPECT_EQ(rows(stress_page, MAX_STRESS_VALUE), (Rows{"7."}));
        EXPECT_EQ(rows(stress_page, MAX_STRESS_TIMES), (Rows{"0.25", "0.75"}));
        choose_item(stress_page, STRESS_EXTREME_COMBO, 2);
        EXPECT_EQ(rows(stress_page, EXTREME_ELEMENTS_LIST), (Rows{"1"}));
        EXPECT_EQ(rows(stress_page, MIN_STRESS_VALUE), (Rows{"-3."}));
        EXPECT_EQ(rows(stress_page, MIN_STRESS_TIMES), (Rows{"0.5", "None"}));
        click_row(stress_page, ELEMENT_LIST, 1);
        EXPECT_EQ(label(stress_page, END_NODES_TEXT), "1 - 2");
        EXPECT_EQ(rows(stress_page, MAX_STRESS_VALUE), (Rows{"1.5"}));
        EXPECT_EQ(rows(stress_page, MAX_STRESS_TIMES), (Rows{"0.", "0.75"}));

        click_tab(3);
        // Node 1 restrained and elastic: one node, two records, one empty row.
        EXPECT_EQ(rows(reaction_page, SUPPORT_LIST), (Rows{"1", "3", ""}));
        EXPECT_EQ(label(reaction_page, REACTION_ROW_LABELS), "| R |\nRX\nRY");
        // Node 1: |F1| = 3 4 0 5, largest 5 at step 3.
        EXPECT_EQ(rows(reaction_page, REACTION_VALUES), (Rows{"5.", "5.", "0.", ""}));
        EXPECT_EQ(rows(reaction_page, REACTION_TIME), (Rows{"0.75"}));
        // The empty row names no support node: no node's values are shown.
        click_row(reaction_page, SUPPORT_LIST, 3);
        EXPECT_EQ(rows(reaction_page, REACTION_VALUES), (Rows{"", "", "", ""}));
        EXPECT_EQ(rows(reaction_page, REACTION_TIME), (Rows{""}));
        // Node 3 takes -F2 along Y: 8 -6 -6 2.
        click_row(reaction_page, SUPPORT_LIST, 2);
        EXPECT_EQ(rows(reaction_page, REACTION_VALUES), (Rows{"8.", "0.", "8.", ""}));
        EXPECT_EQ(rows(reaction_page, REACTION_TIME), (Rows{"0."}));
        choose_item(reaction_page, EXTREMUM_COMBO, 2);
        EXPECT_EQ(rows(reaction_page, REACTION_VALUES), (Rows{"2.", "0.", "2.", ""}));
        EXPECT_EQ(rows(reaction_page, REACTION_TIME), (Rows{"0.75"}));
    });
}

// Each load stores the lists' items anew, so the NODE and ELEMENT lists
// start at their top again, wherever the user had scrolled them.
TEST_F(LoadAndBrowse, ListsScrolledToTheirEndStartAtTheTopAfterTheNextLoad)
{
    const std::string dir = write_dir("Case80", chain_model(80, 2, 3));
    run_program([&] {
        begin_and_pick(dir);
        ASSERT_TRUE(is_set(loaded_flag));
        ASSERT_EQ(rows(displacement_page, NODE_LIST).size(), 80u);
        scroll_to_end(displacement_page, NODE_LIST);
        EXPECT_GT(first_shown_row(displacement_page, NODE_LIST), 70);
        click_tab(2);
        ASSERT_EQ(rows(stress_page, ELEMENT_LIST).size(), 79u);
        scroll_to_end(stress_page, ELEMENT_LIST);
        EXPECT_GT(first_shown_row(stress_page, ELEMENT_LIST), 70);

        begin_and_pick(dir);
        ASSERT_TRUE(is_set(loaded_flag));
        EXPECT_EQ(first_shown_row(displacement_page, NODE_LIST), 1);
        click_tab(2);
        EXPECT_EQ(first_shown_row(stress_page, ELEMENT_LIST), 1);
    });
}

TEST_F(LoadAndBrowse, MissingFilesRetryThenAGoodDirectory)
{
    const std::string broken = write_dir("Case3", chain_three_directions());
    std::remove((broken + "el.unf").c_str());
    std::remove((broken + "nei.unf").c_str());
    const std::string good = write_dir("Case7", chain_three_directions());
    run_program([&] {
        script.expect_chooser(pick_in(broken));
        ExpectedBox box = missing_files_box("Missing files(s):\rel.unf\rnei.unf", MB_RETRY);
        box.during = [] { EXPECT_FALSE(widget_enabled(main_dialog, RESULT_TABS)); };
        script.expect_box(box);
        begin_and_pick(good);
        ASSERT_TRUE(is_set(loaded_flag));
        expect_main_texts("Chain of three bars", good, "DT= 0.5\rIDT= 5");
        browse_three_direction_chain();
    });
}

TEST_F(LoadAndBrowse, CancelAtTheChooserLoadsNothingAndKeepsThePreviousTexts)
{
    const std::string dir = write_dir("Case7", chain_three_directions());
    run_program([&] {
        script.expect_chooser(cancel_pick());
        click(main_dialog, BEGIN_BUTTON);
        EXPECT_EQ(loaded_flag, 0);
        EXPECT_FALSE(widget_enabled(main_dialog, RESULT_TABS));
        EXPECT_FALSE(widget_enabled(main_dialog, SAVE_BUTTON));

        begin_and_pick(dir);
        ASSERT_TRUE(is_set(loaded_flag));
        script.expect_chooser(cancel_pick());
        click(main_dialog, BEGIN_BUTTON);
        EXPECT_EQ(loaded_flag, 0);
        EXPECT_FALSE(widget_enabled(main_dialog, RESULT_TABS));
        expect_main_texts("Chain of three bars", dir, "DT= 0.5\rIDT= 5");
        EXPECT_EQ(rows(displacement_page, DISPLACEMENT_VALUES), (Rows{"-6.", "", ""}));

        // A load after the cancel works as the first one did.
        begin_and_pick(dir);
        ASSERT_TRUE(is_set(loaded_flag));
        browse_three_direction_chain();
    });
}

TEST_F(LoadAndBrowse, LanguageFileStartingWithLowerCaseRSelectsRomanian)
{
    write_text_file(start_directory() + "/language.dat", "romana\n");
    WorkdirModel m = chain_three_directions();
    m.control.language_text = "English";
    const std::string dir = write_dir("Case7", m);
    run_program([&] {
        begin_and_pick(dir);
        ASSERT_TRUE(is_set(loaded_flag));
        EXPECT_EQ(report_language_flag, -1);
        EXPECT_EQ(choices(main_dialog, SAVE_LANGUAGE_COMBO), (Rows{"English", "Romanian"}));
        EXPECT_EQ(shown_choice(main_dialog, SAVE_LANGUAGE_COMBO), "Romanian");
    });
}

TEST_F(LoadAndBrowse, TitleFileThatDoesNotOpenGivesUnknownProblem)
{
    WorkdirModel m = chain_three_directions();
    m.write_title_file = false;
    m.control.title_file_path = "titles/none.txt";
    const std::string dir = write_dir("Case7", m);
    run_program([&] {
        script.expect_chooser(pick_in(dir));
        ExpectedBox box;
        box.text = "Can't open (for problem title):\rtitles/none.txt\rTile set = Unknown Problem";
        box.caption = "Kremalyx Message";
        box.icon = MessageBoxIcon::error;
        box.owned = true;
        script.expect_box(box);
        click(main_dialog, BEGIN_BUTTON);
        ASSERT_TRUE(is_set(loaded_flag));
        expect_main_texts("Unknown Problem", dir, "DT= 0.5\rIDT= 5");
        browse_three_direction_chain();
    });
}

}  // namespace
