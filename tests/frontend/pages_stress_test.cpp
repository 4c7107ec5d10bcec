// The stress page over tables the tests fill: the set-up, the element
// choices in both lists and the extreme of extremes.
#include <QTest>

#include <limits>

#include "frontend/app_state.h"
#include "frontend/handlers.h"
#include "frontend/page_texts.h"
#include "resources/control_ids.h"
#include "tests/frontend/pages_fixture.h"

namespace {

// Comparisons with NaN are always false, which the searches and the last-time rule below are
// tested against.
constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();

// Arguments: the end nodes, the maximum and minimum stress, then the first and last time of the
// maximum and of the minimum.
ElementExtremes element(int node1, int node2, float max_stress, float min_stress,
                        float max_first, float max_last, float min_first, float min_last)
{
    ElementExtremes e;
    e.node1 = node1;
    e.node2 = node2;
    e.max_stress = max_stress;
    e.min_stress = min_stress;
    e.max_time_first = max_first;
    e.max_time_last = max_last;
    e.min_time_first = min_first;
    e.min_time_last = min_last;
    return e;
}

// Four elements: the largest maximum at elements 2 and 4, the smallest minimum at 3.
void four_element_model()
{
    // Five nodes, four elements, two directions.
    reset_tables(5, 4, 2);
    control_data.force_unit = make_fixed_text<20>("kN");
    control_data.area_unit = make_fixed_text<20>("m2");
    element_table[0] = element(1, 2, 1.0f, -1.0f, 0.1f, 0.0f, 0.2f, 0.0f);
    element_table[1] = element(2, 3, 15.5f, -2.0f, 0.3f, 0.9f, 0.4f, 0.4f);
    element_table[2] = element(3, 4, 2.0f, -8.25f, 0.5f, 0.0f, 0.6f, 1.2f);
    // Element 4 ties element 2 at 15.5, so the maximum list holds two elements; its end nodes 12
    // and 345 test the node text.
    element_table[3] = element(12, 345, 15.5f, -3.0f, 0.7f, 0.0f, 0.8f, 0.0f);
}

class StressPage : public PageTest {
protected:
    StressPage() : PageTest(STRESS_PAGE, stress_page) {}

    void setup() { setup_stress_page(page, STRESS_PAGE, REASON_CREATE); }

    // State 1 is Maximum Maximorum and 2 is Minimum Minimorum.
    void choose_extreme(int s)
    {
        DLGSTOREINT(page, STRESS_EXTREME_COMBO, s, PROP_STATE);
        show_stress_extreme_of_extremes(page, STRESS_EXTREME_COMBO, REASON_SELECTION_CHANGED);
    }

    // Stores the 1-based row as the element list's selection before calling the handler.
    void choose_element(int e)
    {
        DLGSTOREINT(page, ELEMENT_LIST, e, 1);
        show_element_stress(page, ELEMENT_LIST, REASON_SELECTION_CHANGED);
    }

    // Both lists share show_element_stress; the control id passed tells the handler which list the
    // row belongs to.
    void choose_extreme_item(int g)
    {
        DLGSTOREINT(page, EXTREME_ELEMENTS_LIST, g, 1);
        show_element_stress(page, EXTREME_ELEMENTS_LIST, REASON_SELECTION_CHANGED);
    }

    // Maximum value, first, last; minimum value, first, last.
    Rows rows()
    {
        // Six stored texts: each value, then its first and last time.
        return {text(MAX_STRESS_VALUE, 1), text(MAX_STRESS_TIMES, 1), text(MAX_STRESS_TIMES, 2),
                text(MIN_STRESS_VALUE, 1), text(MIN_STRESS_TIMES, 1), text(MIN_STRESS_TIMES, 2)};
    }
};

TEST_F(StressPage, SetUpShowsTheMaximumMaximorum)
{
    four_element_model();
    setup();
    // Set-up lists every element without choosing one, so only the Maximum Maximorum rows are
    // filled and the end nodes stay blank.
    EXPECT_EQ(items(ELEMENT_LIST), (Rows{"1", "2", "3", "4"}));
    EXPECT_EQ(integer(ELEMENT_LIST, 1), 0) << "no element selected";
    EXPECT_EQ(items(STRESS_EXTREME_COMBO), (Rows{"Maximum Maximorum", "Minimum Minimorum"}));
    EXPECT_EQ(integer(STRESS_EXTREME_COMBO, PROP_STATE), 1);
    EXPECT_EQ(items(EXTREME_ELEMENTS_LIST), (Rows{"2", "4"}));
    EXPECT_EQ(integer(EXTREME_ELEMENTS_LIST, 1), 0);
    // Times of element 2, the lowest of the two.
    EXPECT_EQ(rows(), (Rows{"15.5", "0.3", "0.9", "", "", ""}));
    EXPECT_EQ(text(END_NODES_TEXT), "");
    // Force unit and area unit joined by a slash.
    EXPECT_EQ(text(STRESS_UNIT_TEXT), "kN/m2");
    EXPECT_EQ(text(STRESS_TIME_UNIT_TEXT), "sec");
    for (int id : {ELEMENT_LIST, STRESS_EXTREME_COMBO, EXTREME_ELEMENTS_LIST})
        EXPECT_TRUE(enabled(id)) << id;

    EXPECT_EQ(shown_rows(ELEMENT_LIST), (Rows{"1", "2", "3", "4"}));
    EXPECT_TRUE(list_widget(ELEMENT_LIST)->selectedItems().isEmpty());
    EXPECT_EQ(shown_choices(STRESS_EXTREME_COMBO), (Rows{"Maximum Maximorum", "Minimum Minimorum"}));
    EXPECT_EQ(combo_widget(STRESS_EXTREME_COMBO)->currentText().toStdString(), "Maximum Maximorum");
    EXPECT_EQ(shown_rows(EXTREME_ELEMENTS_LIST), (Rows{"2", "4"}));
    EXPECT_EQ(shown_rows(MAX_STRESS_TIMES), (Rows{"0.3", "0.9"}));
}

TEST_F(StressPage, ElementChoiceShowsAllSixRows)
{
    four_element_model();
    setup();
    choose_element(1);
    // Element 1's last times are 0, not later than the first, so they read None.
    EXPECT_EQ(rows(), (Rows{"1.", "0.1", "None", "-1.", "0.2", "None"}));
    EXPECT_EQ(text(END_NODES_TEXT), "1 - 2");
    choose_element(4);
    EXPECT_EQ(text(END_NODES_TEXT), "12 - 345");
    EXPECT_EQ(rows(), (Rows{"15.5", "0.7", "None", "-3.", "0.8", "None"}));
}

// One case: the same first and last time go to the maximum and the minimum, with the text expected
// in the last-time row.
struct LastTimeCase {
    const char* what;
    float first;
    float last;
    const char* last_text;
};

TEST_F(StressPage, LastTimeReadsNoneUnlessLater)
{
    // None unless the last time is strictly later than the first; a NaN on either side gives None.
    const LastTimeCase cases[] = {
        {"reached once", 0.5f, 0.0f, "None"},
        {"equal", 0.5f, 0.5f, "None"},
        {"earlier", 0.5f, 0.25f, "None"},
        {"later", 0.5f, 0.75f, "0.75"},
        {"last not a number", 0.5f, nan_value, "None"},
        {"first not a number", nan_value, 0.75f, "None"},
    };
    for (const LastTimeCase& c : cases) {
        // Fresh tables for each case so nothing of the previous case is left.
        reset_tables(2, 1, 2);
        element_table[0] = element(1, 2, 3.0f, -3.0f, c.first, c.last, c.first, c.last);
        setup();
        choose_element(1);
        EXPECT_EQ(text(MAX_STRESS_TIMES, 2), c.last_text) << c.what;
        EXPECT_EQ(text(MIN_STRESS_TIMES, 2), c.last_text) << c.what;
        EXPECT_EQ(shown_rows(MAX_STRESS_TIMES)[1], c.last_text) << c.what;
    }
}

TEST_F(StressPage, MinimumMinimorumTimesInTheShortForm)
{
    const float time = 5.0f * 0.3333333f;  // step 5 at dt 0.3333333
    reset_tables(3, 2, 2);
    element_table[0] = element(1, 2, 1.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f);
    element_table[1] = element(2, 3, 2.0f, -1.234567f, 0.0f, 0.0f, time, 2.0f * time);
    setup();
    choose_extreme(2);
    EXPECT_EQ(items(EXTREME_ELEMENTS_LIST), (Rows{"2"}));
    // In the Minimum Minimorum view only the times take the short form: 1.666667 shows as 1.6667
    // and 3.333333 as 3.3333.
    EXPECT_EQ(rows(), (Rows{"", "", "", "-1.234567", "1.6667", "3.3333"}));

    choose_extreme_item(1);
    // The same element chosen from the extreme list shows its times in full and its maximum as
    // well.
    EXPECT_EQ(rows(), (Rows{"2.", "0.", "None", "-1.234567", "1.666667", "3.333333"}));
}

TEST_F(StressPage, ElementListChoiceBlanksTheExtremeList)
{
    four_element_model();
    setup();
    // Row 2 of the extreme list is its second element, 4, whose end nodes and values replace the
    // blank rows.
    choose_extreme_item(2);  // element 4 in the extreme list
    EXPECT_EQ(text(END_NODES_TEXT), "12 - 345");
    EXPECT_EQ(rows(), (Rows{"15.5", "0.7", "None", "-3.", "0.8", "None"}));

    choose_element(3);
    // A choice in the element list blanks the extreme list's texts but keeps its two rows, and
    // keeps the combo on Maximum Maximorum.
    EXPECT_EQ(items(EXTREME_ELEMENTS_LIST), (Rows{"", ""})) << "rows kept, shown empty";
    EXPECT_EQ(integer(EXTREME_ELEMENTS_LIST, 1), 0) << "selection cleared";
    EXPECT_EQ(shown_rows(EXTREME_ELEMENTS_LIST), (Rows{"", ""}));
    EXPECT_TRUE(list_widget(EXTREME_ELEMENTS_LIST)->selectedItems().isEmpty());
    EXPECT_EQ(integer(STRESS_EXTREME_COMBO, PROP_STATE), 1);
    EXPECT_EQ(text(END_NODES_TEXT), "3 - 4");

    // A blank item names no element: nothing is read, nothing stale stays.
    choose_extreme_item(1);
    EXPECT_EQ(text(END_NODES_TEXT), "");
    EXPECT_EQ(rows(), (Rows{"", "", "", "", "", ""}));
    EXPECT_EQ(integer(ELEMENT_LIST, 1), 3) << "the element list keeps its selection";
}

TEST_F(StressPage, MinimumMinimorumAfterAnElementChoice)
{
    four_element_model();
    setup();
    choose_element(4);
    choose_extreme(2);
    // Element 3 alone has the smallest minimum, -8.25.
    EXPECT_EQ(items(EXTREME_ELEMENTS_LIST), (Rows{"3"}));
    EXPECT_EQ(rows(), (Rows{"", "", "", "-8.25", "0.6", "1.2"}));
    EXPECT_EQ(text(END_NODES_TEXT), "12 - 345") << "end nodes of the element chosen before";
    EXPECT_EQ(integer(ELEMENT_LIST, 1), 4);
    choose_extreme(1);
    // Back to Maximum Maximorum the earlier maximum times of element 2 return, with the minimum
    // rows blank again.
    EXPECT_EQ(rows(), (Rows{"15.5", "0.3", "0.9", "", "", ""}));
}

TEST_F(StressPage, ClicksReachTheHandlers)
{
    // Registered callbacks let the clicks and keys below reach the handlers through Qt events.
    ASSERT_TRUE(DLGREGISTERCALLBACK(page, ELEMENT_LIST, show_element_stress));
    ASSERT_TRUE(DLGREGISTERCALLBACK(page, EXTREME_ELEMENTS_LIST, show_element_stress));
    ASSERT_TRUE(DLGREGISTERCALLBACK(page, STRESS_EXTREME_COMBO, show_stress_extreme_of_extremes));
    four_element_model();
    setup();

    ShownList* extremes = list_widget(EXTREME_ELEMENTS_LIST);
    // item(1) is the second entry of the extreme list, element 4.
    QTest::mouseClick(extremes->viewport(), Qt::LeftButton, {},
                      extremes->visualItemRect(extremes->item(1)).center());
    EXPECT_EQ(text(END_NODES_TEXT), "12 - 345");

    ShownList* elements = list_widget(ELEMENT_LIST);
    // item(2) is the third row of the element list, element 3, whose maximum 2 shows as "2.".
    QTest::mouseClick(elements->viewport(), Qt::LeftButton, {},
                      elements->visualItemRect(elements->item(2)).center());
    EXPECT_EQ(text(END_NODES_TEXT), "3 - 4");
    EXPECT_EQ(shown_rows(MAX_STRESS_VALUE), (Rows{"2."}));
    EXPECT_EQ(shown_rows(EXTREME_ELEMENTS_LIST), (Rows{"", ""}));

    QComboBox* combo = combo_widget(STRESS_EXTREME_COMBO);
    combo->setFocus();
    // Down moves the combo to Minimum Minimorum: the extreme list is refilled with element 3 and
    // the maximum value row is blanked.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(integer(STRESS_EXTREME_COMBO, PROP_STATE), 2);
    EXPECT_EQ(shown_rows(MIN_STRESS_VALUE), (Rows{"-8.25"}));
    EXPECT_EQ(shown_rows(EXTREME_ELEMENTS_LIST), (Rows{"3"}));
    EXPECT_EQ(shown_rows(MAX_STRESS_VALUE), (Rows{""}));
}

struct UnitCase {
    const char* force;
    const char* area;
    const char* shown;
};

TEST_F(StressPage, StressUnit)
{
    // The stress unit is built from both 20-byte unit fields, so a long unit is cut to 20 bytes
    // before the slash.
    const UnitCase cases[] = {
        {"kN", "m2", "kN/m2"},
        {"", "", "/"},
        {"kiloNewtons", "squaremetres", "kiloNewtons/squareme"},  // cut at 20
        {"kilo newtons per", "sq  metre", "kilo newtons per/sq"},  // cut, then trimmed
        {"  N", "mm2", "  N/mm2"},
        // UTF-8 cut before the letter its 20th byte would split.
        {"kN", "square metres, m\xc2\xb2", "kN/square metres, m"},
        // The first 20 bytes pass for UTF-8, the lone B2 after them makes
        // the unit Windows-1252: "t\u00c3\u00a9/...", held in UTF-8.
        {"t\xc3\xa9", "square metres, m\xb2", "t\xc3\x83\xc2\xa9/square metres, m"},
    };
    for (const UnitCase& c : cases) {
        // Fresh tables each case, so only the two unit fields differ.
        reset_tables(2, 1, 2);
        control_data.force_unit = make_fixed_text<20>(c.force);
        control_data.area_unit = make_fixed_text<20>(c.area);
        setup();
        EXPECT_EQ(text(STRESS_UNIT_TEXT), c.shown) << c.force << "|" << c.area;
    }
}

TEST_F(StressPage, NothingAtAllWhileNoTablesAreLoaded)
{
    four_element_model();
    setup();
    choose_element(4);
    const Rows before = rows();
    // With loaded_flag 0, set-up and all three choices leave the page as it was, despite the
    // cleared table and the new element count.
    loaded_flag = 0;
    element_table.clear();
    control_data.nelem = 7;
    setup();
    choose_element(1);
    choose_extreme(2);
    choose_extreme_item(1);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(text(END_NODES_TEXT), "12 - 345");
    EXPECT_EQ(items(ELEMENT_LIST), (Rows{"1", "2", "3", "4"}));
    EXPECT_EQ(items(EXTREME_ELEMENTS_LIST), (Rows{"", ""}));

    DLGEXIT(page);
    // A page made while nothing is loaded lists no element, keeps two empty combo items and shows
    // no unit.
    show_page(setup_stress_page);  // created before any load
    EXPECT_EQ(items(ELEMENT_LIST), Rows{});
    EXPECT_EQ(items(STRESS_EXTREME_COMBO), (Rows{"", ""}));
    EXPECT_EQ(text(STRESS_UNIT_TEXT), "");
}

TEST_F(StressPage, ElementsOutOfRangeAreNotRead)
{
    four_element_model();
    setup();
    // No selection in the element list: the fetch gives 0.
    show_element_stress(page, ELEMENT_LIST, REASON_SELECTION_CHANGED);
    EXPECT_EQ(rows(), (Rows{"", "", "", "", "", ""}));
    EXPECT_EQ(text(END_NODES_TEXT), "");

    // An extreme-list item beyond the table.
    DLGSTOREINT(page, EXTREME_ELEMENTS_LIST, 3, PROP_ITEM_COUNT);
    DLGSTORETEXT(page, EXTREME_ELEMENTS_LIST, "5", 3);
    choose_extreme_item(3);
    EXPECT_EQ(rows(), (Rows{"", "", "", "", "", ""}));

    // A table shorter than the element count.
    element_table.resize(3);
    choose_element(4);
    EXPECT_EQ(rows(), (Rows{"", "", "", "", "", ""}));
}

TEST_F(StressPage, SearchesThatListNoElement)
{
    // No elements: both lists stay empty and no row is filled.
    reset_tables(2, 0, 2);
    setup();
    EXPECT_EQ(items(ELEMENT_LIST), Rows{});
    EXPECT_EQ(items(EXTREME_ELEMENTS_LIST), Rows{});
    EXPECT_EQ(rows(), (Rows{"", "", "", "", "", ""}));

    four_element_model();
    // With NaN as the first element's maximum and minimum, the test expects no element in the
    // extreme list for either choice and no values.
    element_table[0].max_stress = nan_value;
    element_table[0].min_stress = nan_value;
    setup();
    EXPECT_EQ(items(EXTREME_ELEMENTS_LIST), Rows{});
    EXPECT_EQ(rows(), (Rows{"", "", "", "", "", ""}));
    choose_extreme(2);
    EXPECT_EQ(items(EXTREME_ELEMENTS_LIST), Rows{});
    EXPECT_EQ(shown_rows(EXTREME_ELEMENTS_LIST), Rows{});
    EXPECT_EQ(rows(), (Rows{"", "", "", "", "", ""}));

    // A NaN after the first element never wins.
    four_element_model();
    // Element 3's maximum becomes NaN; elements 2 and 4 are still the ones listed.
    element_table[2].max_stress = nan_value;
    setup();
    EXPECT_EQ(items(EXTREME_ELEMENTS_LIST), (Rows{"2", "4"}));
}

TEST_F(StressPage, LargeNumbersAreShownWhole)
{
    // A page without window: the stores wait in the object.
    DLGEXIT(page);
    ASSERT_TRUE(load_page(STRESS_PAGE, page));
    // No node table, 1000001 elements; nnodes is set separately so the end node 654321 is within
    // the node count.
    reset_tables(0, 1000001, 2);
    control_data.nnodes = 654321;
    // The last two elements both reach 4.0, at indices 999999 and 1000000, listed as elements
    // 1000000 and 1000001.
    element_table[999999] = element(7, 8, 4.0f, -1.0f, 0.1f, 0.0f, 0.1f, 0.0f);
    element_table[1000000] = element(123456, 654321, 4.0f, -1.0f, 0.2f, 0.0f, 0.2f, 0.0f);
    setup();
    EXPECT_EQ(items(EXTREME_ELEMENTS_LIST), (Rows{"1000000", "1000001"}));
    EXPECT_EQ(text(ELEMENT_LIST, 1000001), "1000001");
    choose_extreme_item(2);
    EXPECT_EQ(text(END_NODES_TEXT), "123456 - 654321");
    EXPECT_EQ(rows(), (Rows{"4.", "0.2", "None", "-1.", "0.2", "None"}));
}

// An extreme-list item text and the element number expected from it.
struct LeadingCase {
    const char* item;
    int32_t number;
};

TEST(ExtremeListItem, LeadingDigitsNameTheElement)
{
    // Leading spaces are skipped and the digits up to the first other character are read; empty
    // text, a leading non-digit, a minus sign and anything above 2147483647 give 0.
    const LeadingCase cases[] = {
        {"", 0},        {" ", 0},       {"7", 7},         {"  42", 42},
        {"12 - 3", 12}, {"x5", 0},      {"1000001", 1000001}, {"2147483647", 2147483647},
        {"2147483648", 0}, {"99999999999999999999", 0}, {"-3", 0},
    };
    for (const LeadingCase& c : cases)
        EXPECT_EQ(leading_number(c.item), c.number) << "'" << c.item << "'";
}

}  // namespace
