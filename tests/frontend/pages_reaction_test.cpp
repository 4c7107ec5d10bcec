// The reaction page over tables the tests fill: the support list, the
// extremum choice and the rows of one support slot.
#include <QTest>

#include "frontend/app_state.h"
#include "frontend/handlers.h"
#include "resources/control_ids.h"
#include "tests/frontend/pages_fixture.h"

namespace {

// Sets the restraint flag for a 1-based node and direction; the table is laid out direction by
// direction, each block nnodes long, so with 10 nodes restrain(5, 2) writes index 1*10 + 4 = 14,
// and reset_tables must already have sized the table for the current node and direction counts.
void restrain(int node, int direction)
{
    restraint_flags[std::size_t(direction - 1) * std::size_t(control_data.nnodes) + std::size_t(node - 1)] = 1;
}

// Same layout as restrain, into elastic_constants: with 6 nodes, support_elastically(4, 1, k)
// writes index 0*6 + 3 = 3.
void support_elastically(int node, int direction, float k)
{
    elastic_constants[std::size_t(direction - 1) * std::size_t(control_data.nnodes) + std::size_t(node - 1)] = k;
}

// Argument order is node, then the maximum resultant with its three components and its time, then
// the same five for the minimum.
SupportExtremes slot(int node, float max_r, float mx, float my, float mz, float max_t, float min_r,
                     float nx, float ny, float nz, float min_t)
{
    SupportExtremes s;
    s.node = node;
    s.max_reaction = max_r;
    s.max_components[0] = mx;
    s.max_components[1] = my;
    s.max_components[2] = mz;
    s.max_time = max_t;
    s.min_reaction = min_r;
    s.min_components[0] = nx;
    s.min_components[1] = ny;
    s.min_components[2] = nz;
    s.min_time = min_t;
    return s;
}

// Support nodes 1, 5 and 9 from three restraint records.
void three_supports(int ndof = 3)
{
    // Ten nodes, no elements and ndof directions; the row labels later show RZ only when ndof is
    // 3.
    reset_tables(10, 0, ndof);
    control_data.nrestr = 3;
    control_data.force_unit = make_fixed_text<20>("kN");
    restrain(1, 1);
    restrain(5, 2);
    // The third restraint uses the last direction so it stays inside the table when ndof is 2:
    // index (2-1)*10 + 8 = 18 of 20.
    restrain(9, ndof);
    // support_count matches the table length here, so list row i reads slot i: rows 1, 2, 3 are
    // nodes 1, 5, 9.
    support_count = 3;
    // Node 5's maximum is 13 from components -5 and 12, and its minimum has 1.234567 in X to show
    // the short form used for minimum components.
    support_table = {
        slot(1, 5.0f, 3.0f, -4.0f, 0.0f, 0.5f, 1.0f, 0.6f, -0.8f, 0.0f, 0.25f),
        slot(5, 13.0f, -5.0f, 12.0f, 0.0f, 1.5f, 2.0f, 1.234567f, 0.0f, 1.5f, 2.5f),
        slot(9, 3.0f, 0.0f, 0.0f, -3.0f, 2.5f, 0.5f, 0.0f, 0.0f, 0.5f, 3.5f),
    };
}

class ReactionPage : public PageTest {
protected:
    ReactionPage() : PageTest(REACTION_PAGE, reaction_page) {}

    // REASON_CREATE runs the set-up as for a new page; the tests call it again after changing the
    // tables.
    void setup() { setup_reaction_page(page, REACTION_PAGE, REASON_CREATE); }

    // Stores the 1-based row as the list's selection (property 1, which integer(SUPPORT_LIST, 1)
    // reads back) and calls the handler as a selection change would, without any widget event.
    void choose_support(int row)
    {
        DLGSTOREINT(page, SUPPORT_LIST, row, 1);
        show_support_reaction(page, SUPPORT_LIST, REASON_SELECTION_CHANGED);
    }

    void choose_extremum(int x)
    {
        // PROP_STATE 1 is Maximum and 2 is Minimum, the order of the combo's items.
        DLGSTOREINT(page, EXTREMUM_COMBO, x, PROP_STATE);
        show_support_reaction(page, EXTREMUM_COMBO, REASON_SELECTION_CHANGED);
    }

    // Rows 1..4 of the values, then the time.
    Rows rows()
    {
        // Reads the stored texts; shown_rows checks the visible widgets separately.
        return {text(REACTION_VALUES, 1), text(REACTION_VALUES, 2), text(REACTION_VALUES, 3),
                text(REACTION_VALUES, 4), text(REACTION_TIME, 1)};
    }
};

TEST_F(ReactionPage, SetUpListsTheSupportNodesAndShowsTheFirstMaximum)
{
    three_supports();
    setup();
    EXPECT_EQ(items(SUPPORT_LIST), (Rows{"1", "5", "9"}));
    EXPECT_EQ(integer(SUPPORT_LIST, 1), 1);
    EXPECT_EQ(integer(SUPPORT_LIST, 2), 0) << "one row selected";
    EXPECT_EQ(items(EXTREMUM_COMBO), (Rows{"Maximum", "Minimum"}));
    EXPECT_EQ(integer(EXTREMUM_COMBO, PROP_STATE), 1);
    // The first slot's maximum: resultant 5 from components 3, -4 and 0 at time 0.5; whole values
    // keep a trailing point.
    EXPECT_EQ(rows(), (Rows{"5.", "3.", "-4.", "0.", "0.5"}));
    EXPECT_EQ(text(REACTION_ROW_LABELS), "| R |\nRX\nRY\nRZ");
    EXPECT_EQ(text(REACTION_UNIT_TEXT), "kN");
    EXPECT_EQ(text(REACTION_TIME_UNIT_TEXT), "sec");
    for (int id : {SUPPORT_LIST, REACTION_VALUES, EXTREMUM_COMBO})
        EXPECT_TRUE(enabled(id)) << id;

    // The widgets must show what the stores hold, including a single selected row with the text of
    // node 1.
    EXPECT_EQ(shown_rows(SUPPORT_LIST), (Rows{"1", "5", "9"}));
    ASSERT_EQ(list_widget(SUPPORT_LIST)->selectedItems().size(), 1);
    EXPECT_EQ(list_widget(SUPPORT_LIST)->selectedItems()[0]->text().toStdString(), "1");
    EXPECT_EQ(combo_widget(EXTREMUM_COMBO)->currentText().toStdString(), "Maximum");
    EXPECT_EQ(shown_rows(REACTION_VALUES), (Rows{"5.", "3.", "-4.", "0."}));
    EXPECT_EQ(shown_rows(REACTION_TIME), (Rows{"0.5"}));
}

TEST_F(ReactionPage, TwoDirectionsLeaveRowFourEmpty)
{
    three_supports(2);
    // A stale text in row 4 before set-up checks that set-up blanks that row when only two
    // directions exist.
    DLGSTORETEXT(page, REACTION_VALUES, "stale", 4);
    setup();
    EXPECT_EQ(text(REACTION_ROW_LABELS), "| R |\nRX\nRY");
    EXPECT_EQ(rows(), (Rows{"5.", "3.", "-4.", "", "0.5"}));
    choose_support(3);
    // Node 9's maximum is 3 with X and Y both 0; its Z component of -3 is not shown with two
    // directions.
    EXPECT_EQ(rows(), (Rows{"3.", "0.", "0.", "", "2.5"}));
    choose_extremum(2);
    // The minimum of node 9 shows 0.5 as it is, components 0 and 0, at time 3.5.
    EXPECT_EQ(rows(), (Rows{"0.5", "0.", "0.", "", "3.5"}));
}

TEST_F(ReactionPage, NodeWithRestraintAndElasticSupportIsListedOnce)
{
    reset_tables(6, 0, 2);
    control_data.nrestr = 2;
    control_data.nelast = 1;
    restrain(2, 1);
    restrain(4, 2);
    support_elastically(4, 1, 250.0f);
    // Node 4 is both restrained and elastic but appears once, so the two distinct nodes fill two
    // rows and the third of the three rows has an empty text.
    support_count = 3;
    support_table = {
        slot(2, 1.0f, 1.0f, 0.0f, 0.0f, 0.1f, 0.5f, 0.5f, 0.0f, 0.0f, 0.2f),
        slot(4, 2.0f, 0.0f, 2.0f, 0.0f, 0.3f, 1.5f, 0.0f, 1.5f, 0.0f, 0.4f),
        // A left-over slot: never computed, never read.
        slot(0, 99.0f, 99.0f, 99.0f, 99.0f, 99.0f, 99.0f, 99.0f, 99.0f, 99.0f, 99.0f),
    };
    setup();
    EXPECT_EQ(items(SUPPORT_LIST), (Rows{"2", "4", ""}));
    EXPECT_EQ(shown_rows(SUPPORT_LIST), (Rows{"2", "4", ""}));
    choose_support(2);
    EXPECT_EQ(rows(), (Rows{"2.", "0.", "2.", "", "0.3"}));
    choose_support(3);
    // Choosing the empty row blanks all five values, for Maximum and for Minimum alike.
    EXPECT_EQ(rows(), (Rows{"", "", "", "", ""}));
    choose_extremum(2);
    EXPECT_EQ(rows(), (Rows{"", "", "", "", ""}));
}

TEST_F(ReactionPage, MinimumUsesTheShortFormForComponentsAndTime)
{
    const float time = 5.0f * 0.3333333f;  // 1.666667 seconds
    three_supports();
    support_table[0] = slot(1, 1.234567f, 1.234567f, -0.1234567f, 0.0f, time,
                            1.234567f, 1.234567f, -0.1234567f, 0.0f, time);
    setup();
    EXPECT_EQ(rows(), (Rows{"1.234567", "1.234567", "-0.1234567", "0.", "1.666667"}));
    choose_extremum(2);
    // Only the Minimum components and time take five significant digits: 1.234567 becomes 1.2346,
    // -0.1234567 becomes -0.12346 and 1.666667 becomes 1.6667, while the resultant stays 1.234567.
    EXPECT_EQ(rows(), (Rows{"1.234567", "1.2346", "-0.12346", "0.", "1.6667"}));
    EXPECT_EQ(shown_rows(REACTION_TIME), (Rows{"1.6667"}));
}

TEST_F(ReactionPage, SwitchingExtremumKeepsTheNodeAndTheReverse)
{
    three_supports();
    setup();
    choose_support(2);
    EXPECT_EQ(rows(), (Rows{"13.", "-5.", "12.", "0.", "1.5"}));
    // Changing the extremum keeps the chosen node, and changing the node afterwards keeps Minimum.
    choose_extremum(2);
    EXPECT_EQ(integer(SUPPORT_LIST, 1), 2);
    // Node 5's minimum: resultant 2, then 1.234567 in the short form, 0 and 1.5, at time 2.5.
    EXPECT_EQ(rows(), (Rows{"2.", "1.2346", "0.", "1.5", "2.5"}));
    choose_support(1);
    EXPECT_EQ(integer(EXTREMUM_COMBO, PROP_STATE), 2);
    EXPECT_EQ(rows(), (Rows{"1.", "0.6", "-0.8", "0.", "0.25"}));
}

TEST_F(ReactionPage, ClicksReachTheHandlers)
{
    // With the callbacks registered, real Qt events reach the handler instead of the direct calls
    // of choose_support and choose_extremum.
    for (int id : {SUPPORT_LIST, REACTION_VALUES, EXTREMUM_COMBO})
        ASSERT_TRUE(DLGREGISTERCALLBACK(page, id, show_support_reaction));
    three_supports();
    setup();

    ShownList* supports = list_widget(SUPPORT_LIST);
    // Qt items count from 0, so item(1) is the second row, node 5, stored as selection 2.
    QTest::mouseClick(supports->viewport(), Qt::LeftButton, {},
                      supports->visualItemRect(supports->item(1)).center());
    EXPECT_EQ(integer(SUPPORT_LIST, 1), 2);
    EXPECT_EQ(shown_rows(REACTION_VALUES), (Rows{"13.", "-5.", "12.", "0."}));

    // A choice in the value rows shows the same values again.
    ShownList* values = list_widget(REACTION_VALUES);
    QTest::mouseClick(values->viewport(), Qt::LeftButton, {},
                      values->visualItemRect(values->item(2)).center());
    EXPECT_EQ(rows(), (Rows{"13.", "-5.", "12.", "0.", "1.5"}));
    EXPECT_EQ(shown_rows(REACTION_VALUES), (Rows{"13.", "-5.", "12.", "0."}));

    QComboBox* combo = combo_widget(EXTREMUM_COMBO);
    combo->setFocus();
    // Down on the focused combo moves from Maximum to Minimum and fires the same handler.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(integer(EXTREMUM_COMBO, PROP_STATE), 2);
    EXPECT_EQ(shown_rows(REACTION_VALUES), (Rows{"2.", "1.2346", "0.", "1.5"}));
    EXPECT_EQ(shown_rows(REACTION_TIME), (Rows{"2.5"}));
}

TEST_F(ReactionPage, ModelWithoutSupportNodes)
{
    reset_tables(4, 0, 3);
    setup();
    // Without any support node the list is empty and nothing is selected, yet the combo still
    // holds both choices.
    EXPECT_EQ(items(SUPPORT_LIST), Rows{});
    EXPECT_EQ(integer(SUPPORT_LIST, 1), 0);
    EXPECT_EQ(rows(), (Rows{"", "", "", "", ""}));
    EXPECT_EQ(items(EXTREMUM_COMBO), (Rows{"Maximum", "Minimum"}));
    EXPECT_EQ(text(REACTION_UNIT_TEXT), "");
}

TEST_F(ReactionPage, RowsBeyondTheSlotsReadNothing)
{
    three_supports();
    setup();
    // A row past support_count, and a table shorter than support_count.
    DLGSTOREINT(page, SUPPORT_LIST, 5, PROP_ITEM_COUNT);
    choose_support(5);
    EXPECT_EQ(rows(), (Rows{"", "", "", "", ""}));
    // Row 3 is still within support_count but now beyond the table, so it must read nothing; row 2
    // still reads its slot.
    support_table.resize(2);
    choose_support(3);
    EXPECT_EQ(rows(), (Rows{"", "", "", "", ""}));
    choose_support(2);
    EXPECT_EQ(rows(), (Rows{"13.", "-5.", "12.", "0.", "1.5"}));
}

TEST_F(ReactionPage, NothingAtAllWhileNoTablesAreLoaded)
{
    three_supports();
    setup();
    choose_support(2);
    const Rows before = rows();
    // With loaded_flag 0 the set-up and both handlers change nothing, even though the table is
    // cleared and ndof is now 2; the labels keep RZ.
    loaded_flag = 0;
    support_table.clear();
    control_data.ndof = 2;
    setup();
    choose_support(3);
    choose_extremum(2);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(items(SUPPORT_LIST), (Rows{"1", "5", "9"}));
    EXPECT_EQ(text(REACTION_ROW_LABELS), "| R |\nRX\nRY\nRZ");

    DLGEXIT(page);
    // A page made fresh while nothing is loaded has an empty list and empty units but still the
    // three-direction labels.
    show_page(setup_reaction_page);  // created before any load
    EXPECT_EQ(items(SUPPORT_LIST), Rows{});
    EXPECT_EQ(text(REACTION_ROW_LABELS), "| R |\nRX\nRY\nRZ");
    EXPECT_EQ(text(REACTION_UNIT_TEXT), "");
    EXPECT_EQ(text(REACTION_TIME_UNIT_TEXT), "");
}

TEST_F(ReactionPage, SixDigitSupportNodesAreListedWhole)
{
    reset_tables(123456, 0, 2);
    control_data.nelast = 2;
    // Only elastic supports here: index (2-1)*123456 + 99998 for node 99999, and 123455 for node
    // 123456.
    support_elastically(99999, 2, 1.0f);
    support_elastically(123456, 1, -3.0f);
    support_count = 2;
    support_table = {
        slot(99999, 1.0f, 0, 1.0f, 0, 0, 1.0f, 0, 1.0f, 0, 0),
        slot(123456, 2.0f, 2.0f, 0, 0, 0, 2.0f, 2.0f, 0, 0, 0),
    };
    setup();
    EXPECT_EQ(items(SUPPORT_LIST), (Rows{"99999", "123456"}));
    EXPECT_EQ(shown_rows(SUPPORT_LIST), (Rows{"99999", "123456"}));
}

}  // namespace
