// The displacement page over tables the tests fill: the set-up, the
// direction choice and the node choice, by direct calls and by the mouse.
#include <QTest>

#include <cmath>
#include <limits>

#include "frontend/app_state.h"
#include "frontend/handlers.h"
#include "resources/control_ids.h"
#include "tests/frontend/pages_fixture.h"

namespace {

// A quiet NaN, used to check that the extreme searches neither list a NaN node nor let a NaN beat
// a real magnitude.
constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();

// Node n (1-based) gets displacement x, y, z at times tx, ty, tz.
void set_node(int n, float x, float y, float z, float tx = 0, float ty = 0, float tz = 0)
{
    // Nodes are 1-based, so node n sits at index n - 1; n must lie between 1 and the node count
    // that reset_tables gave node_table.
    NodeExtremes& node = node_table[std::size_t(n - 1)];
    // Indexes 0, 1 and 2 are the X, Y and Z directions, for displacements and times alike.
    node.extreme_displacement[0] = x;
    node.extreme_displacement[1] = y;
    node.extreme_displacement[2] = z;
    node.extreme_time[0] = tx;
    node.extreme_time[1] = ty;
    node.extreme_time[2] = tz;
}

// Four nodes in three directions: X largest at node 2, Y at nodes 1 and 4 (opposite signs).
void four_node_model(int ndof = 3)
{
    // reset_tables replaces control_data with a default one and sets loaded_flag to 1, so the
    // length unit has to be set after it or it would be wiped.
    reset_tables(4, 0, ndof);
    control_data.length_unit = make_fixed_text<20>("mm");
    // X magnitudes 0.25, 3.0, 1.5 and 0 make node 2 (-3.0) the X extreme; Y gives 2.5 at nodes 1
    // and 4; Z gives 7.0 at node 3 (-7.0).
    set_node(1, 0.25f, -2.5f, 0.125f, 0.1f, 0.2f, 0.3f);
    set_node(2, -3.0f, 1.0f, 0.5f, 0.4f, 0.5f, 0.6f);
    set_node(3, 1.5f, 0.0f, -7.0f, 0.7f, 0.8f, 0.9f);
    set_node(4, 0.0f, 2.5f, 1.0f, 1.0f, 1.1f, 1.2f);
}

// Ties the displacement template and its page object to PageTest, whose SetUp clears the tables
// and shows the page before each test.
class DisplacementPage : public PageTest {
protected:
    DisplacementPage() : PageTest(DISPLACEMENT_PAGE, displacement_page) {}

    // Only the mouse test needs these registrations; the other tests call the handlers directly. A
    // failed ASSERT here returns from this helper only.
    void register_handlers()
    {
        ASSERT_TRUE(DLGREGISTERCALLBACK(page, DIRECTION_COMBO, show_direction_extreme));
        ASSERT_TRUE(DLGREGISTERCALLBACK(page, NODE_LIST, show_node_displacement));
    }

    // Runs the page's set-up as the dialog layer would on creation, so that it reads whatever
    // tables the test has just filled.
    void setup() { setup_displacement_page(page, DISPLACEMENT_PAGE, REASON_CREATE); }

    void choose_direction(int d)
    {
        // Directions are 1-based (1 = X). The state is stored before the handler runs, as a real
        // selection change would leave it.
        DLGSTOREINT(page, DIRECTION_COMBO, d, PROP_STATE);
        show_direction_extreme(page, DIRECTION_COMBO, REASON_SELECTION_CHANGED);
    }

    void choose_node(int m)
    {
        // Index 1 of the node list holds the 1-based selected row; 0 means none is selected.
        DLGSTOREINT(page, NODE_LIST, m, 1);
        show_node_displacement(page, NODE_LIST, REASON_SELECTION_CHANGED);
    }

    // Rows 1, 2 and 3 are the X, Y and Z rows, for both values and times.
    Rows values() { return {text(DISPLACEMENT_VALUES, 1), text(DISPLACEMENT_VALUES, 2), text(DISPLACEMENT_VALUES, 3)}; }
    Rows times() { return {text(DISPLACEMENT_TIMES, 1), text(DISPLACEMENT_TIMES, 2), text(DISPLACEMENT_TIMES, 3)}; }
};

TEST_F(DisplacementPage, SetUpOfFourNodesInThreeDirections)
{
    four_node_model();
    setup();

    EXPECT_EQ(items(NODE_LIST), (Rows{"1", "2", "3", "4"}));
    EXPECT_EQ(integer(NODE_LIST, 1), 0) << "no node selected";
    EXPECT_EQ(items(DIRECTION_COMBO), (Rows{"X", "Y", "Z"}));
    EXPECT_EQ(integer(DIRECTION_COMBO, PROP_STATE), 1);
    // After set-up only the X row is filled, with node 2's -3.0; whole numbers end in a bare
    // point.
    EXPECT_EQ(values(), (Rows{"-3.", "", ""}));
    EXPECT_EQ(times(), (Rows{"0.4", "", ""}));
    EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{"2"}));
    EXPECT_EQ(integer(EXTREME_NODES_LIST, 1), 0);
    EXPECT_EQ(text(VALUE_ROW_LABELS), "X\nY\nZ");
    EXPECT_EQ(text(TIME_ROW_LABELS), "X\nY\nZ");
    EXPECT_EQ(text(DISPLACEMENT_UNIT_TEXT), "mm");
    EXPECT_EQ(text(DISPLACEMENT_TIME_UNIT_TEXT), "sec");
    EXPECT_EQ(text(NODE_CAPTION), "NODE");
    EXPECT_EQ(text(DISPLACEMENT_CAPTION), "DISPLACEMENT");
    EXPECT_EQ(text(DIRECTION_CAPTION), "Extreme in \nDIRECTION");
    EXPECT_EQ(text(NODES_CAPTION), "Nodes");
    EXPECT_EQ(text(TIME_CAPTION), "Time");
    for (int id : {NODE_LIST, DIRECTION_COMBO, EXTREME_NODES_LIST})
        EXPECT_TRUE(enabled(id)) << id;

    // What the user sees.
    EXPECT_EQ(shown_rows(NODE_LIST), (Rows{"1", "2", "3", "4"}));
    EXPECT_TRUE(list_widget(NODE_LIST)->selectedItems().isEmpty());
    EXPECT_EQ(shown_choices(DIRECTION_COMBO), (Rows{"X", "Y", "Z"}));
    // The widget's 0-based index 0 matches the stored state 1, which is X.
    EXPECT_EQ(combo_widget(DIRECTION_COMBO)->currentIndex(), 0);
    EXPECT_EQ(shown_rows(DISPLACEMENT_VALUES), (Rows{"-3.", "", ""}));
    EXPECT_EQ(shown_rows(EXTREME_NODES_LIST), (Rows{"2"}));
}

TEST_F(DisplacementPage, TwoDirectionsOfferXAndYOnly)
{
    four_node_model(2);
    setup();
    EXPECT_EQ(items(DIRECTION_COMBO), (Rows{"X", "Y"}));
    EXPECT_EQ(shown_choices(DIRECTION_COMBO), (Rows{"X", "Y"}));
    EXPECT_EQ(text(VALUE_ROW_LABELS), "X\nY");
    EXPECT_EQ(text(TIME_ROW_LABELS), "X\nY");

    // Row 3 was filled by hand: the node choice must empty it.
    DLGSTORETEXT(page, DISPLACEMENT_VALUES, "stale", 3);
    DLGSTORETEXT(page, DISPLACEMENT_TIMES, "stale", 3);
    // Node 3 fills X (1.5) and Y (0.0 shown as "0.") but not Z: with two directions its -7.0 is
    // never shown.
    choose_node(3);
    EXPECT_EQ(values(), (Rows{"1.5", "0.", ""}));
    EXPECT_EQ(times(), (Rows{"0.7", "0.8", ""}));
}

TEST_F(DisplacementPage, ThreeDirectionModelAfterATwoDirectionOne)
{
    four_node_model(2);
    setup();
    // A second set-up rebuilds the drop-down's items from the current ndof, both when it grows and
    // when it shrinks.
    four_node_model(3);
    setup();
    EXPECT_EQ(items(DIRECTION_COMBO), (Rows{"X", "Y", "Z"}));
    EXPECT_EQ(shown_choices(DIRECTION_COMBO), (Rows{"X", "Y", "Z"}));
    EXPECT_EQ(text(VALUE_ROW_LABELS), "X\nY\nZ");
    choose_direction(3);
    // Z picks node 3, whose -7.0 is the largest Z magnitude.
    EXPECT_EQ(values(), (Rows{"", "", "-7."}));
    EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{"3"}));

    // And back to two: Z is gone again.
    four_node_model(2);
    setup();
    EXPECT_EQ(items(DIRECTION_COMBO), (Rows{"X", "Y"}));
}

TEST_F(DisplacementPage, OppositeSignsOfTheLargestMagnitudeAreAllListed)
{
    reset_tables(8, 0, 3);
    for (int n = 1; n <= 8; ++n)
        set_node(n, 0.125f * float(n % 3), 0, 0, float(n), 0, 0);
    set_node(3, -0.5f, 0, 0, 1.25f, 0, 0);
    set_node(7, 0.5f, 0, 0, 2.5f, 0, 0);
    setup();
    EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{"3", "7"}));
    // Both nodes tie at magnitude 0.5, are listed in node order, and the shown value and time are
    // node 3's, the first listed.
    EXPECT_EQ(values(), (Rows{"-0.5", "", ""}));
    EXPECT_EQ(times(), (Rows{"1.25", "", ""}));
    EXPECT_EQ(shown_rows(EXTREME_NODES_LIST), (Rows{"3", "7"}));
}

TEST_F(DisplacementPage, DirectionChoiceFillsOnlyItsRow)
{
    four_node_model();
    setup();
    choose_direction(2);
    // Y's extreme 2.5 is held by nodes 1 (-2.5) and 4 (2.5); the row shows node 1's value and
    // time, and the X and Z rows are blanked.
    EXPECT_EQ(values(), (Rows{"", "-2.5", ""}));
    EXPECT_EQ(times(), (Rows{"", "0.2", ""}));
    EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{"1", "4"}));
    EXPECT_EQ(integer(DIRECTION_COMBO, PROP_STATE), 2) << "the choice stays";
}

TEST_F(DisplacementPage, NodeChoiceFillsEveryDirectionAndBlanksTheNodeList)
{
    four_node_model();
    setup();
    choose_direction(2);
    choose_node(4);
    EXPECT_EQ(values(), (Rows{"0.", "2.5", "1."}));
    EXPECT_EQ(times(), (Rows{"1.", "1.1", "1.2"}));
    // The two rows left by the Y choice stay in the list, but their texts are emptied.
    EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{"", ""})) << "rows kept, shown empty";
    EXPECT_EQ(shown_rows(EXTREME_NODES_LIST), (Rows{"", ""}));
    EXPECT_EQ(integer(DIRECTION_COMBO, PROP_STATE), 2);

    choose_direction(2);
    // Choosing a direction again fills the extreme list and its row once more.
    EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{"1", "4"}));
    EXPECT_EQ(values(), (Rows{"", "-2.5", ""}));
}

TEST_F(DisplacementPage, ClicksReachTheHandlers)
{
    register_handlers();
    four_node_model();
    setup();

    ShownList* nodes = list_widget(NODE_LIST);
    ASSERT_NE(nodes, nullptr);
    // Clicks the middle of the second row, which is node 2; the registered handler fills all three
    // directions.
    QTest::mouseClick(nodes->viewport(), Qt::LeftButton, {},
                      nodes->visualItemRect(nodes->item(1)).center());
    EXPECT_EQ(integer(NODE_LIST, 1), 2);
    EXPECT_EQ(values(), (Rows{"-3.", "1.", "0.5"}));
    EXPECT_EQ(shown_rows(DISPLACEMENT_VALUES), (Rows{"-3.", "1.", "0.5"}));

    QComboBox* directions = combo_widget(DIRECTION_COMBO);
    ASSERT_NE(directions, nullptr);
    directions->setFocus();
    // A key press moves the combo's current item, so the change goes through the widget to the
    // registered handler rather than through a direct call.
    QTest::keyClick(directions, Qt::Key_Down);  // X -> Y, as a user pick
    EXPECT_EQ(integer(DIRECTION_COMBO, PROP_STATE), 2);
    EXPECT_EQ(shown_rows(DISPLACEMENT_VALUES), (Rows{"", "-2.5", ""}));
    EXPECT_EQ(shown_rows(EXTREME_NODES_LIST), (Rows{"1", "4"}));
}

// One input displacement and time for node 2, with the texts the page is expected to show for
// them.
struct NumberCase {
    float displacement;
    float time;
    const char* value_text;
    const char* time_text;
};

TEST_F(DisplacementPage, NumberTexts)
{
    // From these cases: 0.05 and -1.234567e8 come out with a 0.x mantissa and a signed two-digit
    // exponent, while 15.5, 12.5 and 100 stay in fixed form.
    const NumberCase cases[] = {
        {1.0f, 0.0f, "1.", "0."},                  // first reached at step 0
        {-1.0f, 0.3f, "-1.", "0.3"},
        {15.5f, 1.666667f, "15.5", "1.666667"},
        {0.05f, 12.5f, "0.5E-01", "12.5"},
        {-1.234567e8f, 100.0f, "-0.1234567E+09", "100."},
    };
    for (const NumberCase& c : cases) {
        // Node 1 stays all zero, so node 2 is the X extreme in every case, since each displacement
        // here is non-zero.
        reset_tables(2, 0, 3);
        set_node(2, c.displacement, 0, 0, c.time, 0, 0);
        setup();
        EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{"2"})) << c.value_text;
        EXPECT_EQ(text(DISPLACEMENT_VALUES, 1), c.value_text);
        EXPECT_EQ(text(DISPLACEMENT_TIMES, 1), c.time_text);
    }
}

TEST_F(DisplacementPage, NothingAtAllWhileNoTablesAreLoaded)
{
    four_node_model();
    setup();
    choose_node(2);
    const Rows before_values = values();
    const Rows before_nodes = items(EXTREME_NODES_LIST);

    // A load has cleared the flag and dropped the tables.
    loaded_flag = 0;
    node_table.clear();
    // A node count and ndof that differ from the shown page, so any refill by the set-up would be
    // visible.
    control_data.nnodes = 9;
    control_data.ndof = 2;
    DLGSTOREINT(page, NODE_LIST, 3, 1);
    setup();
    show_direction_extreme(page, DIRECTION_COMBO, REASON_SELECTION_CHANGED);
    show_node_displacement(page, NODE_LIST, REASON_SELECTION_CHANGED);
    // With the flag clear, set-up and both handlers leave the page as it was: four nodes, three
    // directions, and the earlier values.
    EXPECT_EQ(items(NODE_LIST), (Rows{"1", "2", "3", "4"}));
    EXPECT_EQ(items(DIRECTION_COMBO), (Rows{"X", "Y", "Z"}));
    EXPECT_EQ(values(), before_values);
    EXPECT_EQ(items(EXTREME_NODES_LIST), before_nodes);

    // Loaded_flag is tested by its lowest bit.
    four_node_model();
    // 2 has its lowest bit clear, so the page acts as if nothing were loaded even though
    // four_node_model set the flag to 1 and filled the tables.
    loaded_flag = 2;
    setup();
    EXPECT_EQ(values(), before_values);
}

TEST_F(DisplacementPage, CreatedBeforeAnyLoadKeepsTheTemplate)
{
    // Closes the fixture's window so that the set-up can be registered before the page is shown
    // again.
    DLGEXIT(page);
    show_page(setup_displacement_page);  // REASON_CREATE with loaded_flag clear
    // Nothing was loaded, so the template's contents stay: no nodes, X/Y/Z labels and empty unit
    // texts.
    EXPECT_EQ(items(NODE_LIST), Rows{});
    EXPECT_EQ(text(VALUE_ROW_LABELS), "X\nY\nZ");
    EXPECT_EQ(text(DISPLACEMENT_UNIT_TEXT), "");
    EXPECT_EQ(text(DISPLACEMENT_TIME_UNIT_TEXT), "");
    EXPECT_EQ(text(DIRECTION_CAPTION), "Extreme in \nDIRECTION");
}

TEST_F(DisplacementPage, DestroyedAfterALoadRefillsOnlyTheObject)
{
    DLGEXIT(page);
    show_page(setup_displacement_page);
    four_node_model();
    setup();
    choose_node(3);
    // At exit the set-up runs once more, with REASON_DESTROY, on the dying window.
    DLGEXIT(page);
    // The window is gone, yet the object shows the X extreme again in place of node 3's values, so
    // the destroy-time set-up refilled the object.
    EXPECT_EQ(dialog_window(page), nullptr);
    EXPECT_EQ(values(), (Rows{"-3.", "", ""}));
    EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{"2"}));
}

TEST_F(DisplacementPage, NoChosenNodeReadsNoNode)
{
    four_node_model();
    setup();
    // Right after the set-up no node is selected: the fetch gives 0.
    show_node_displacement(page, NODE_LIST, REASON_SELECTION_CHANGED);
    EXPECT_EQ(values(), (Rows{"", "", ""}));
    EXPECT_EQ(times(), (Rows{"", "", ""}));
    // The one row left by the X list stays, with its text emptied.
    EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{""}));

    // A table shorter than the node count: the missing node is not read.
    node_table.resize(3);
    choose_node(4);
    EXPECT_EQ(values(), (Rows{"", "", ""}));
}

TEST_F(DisplacementPage, DirectionZOfATwoDirectionModelReadsNothing)
{
    four_node_model(2);
    setup();
    // A drop-down that still offers Z, chosen: no node is read for it.
    DLGSTOREINT(page, DIRECTION_COMBO, 3, PROP_ITEM_COUNT);
    DLGSTORETEXT(page, DIRECTION_COMBO, "Z", 3);
    choose_direction(3);
    EXPECT_EQ(values(), (Rows{"", "", ""}));
    EXPECT_EQ(times(), (Rows{"", "", ""}));
    // Only the rows are blanked; the extreme list keeps node 2 from the X search.
    EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{"2"})) << "the list keeps its items";
}

TEST_F(DisplacementPage, SearchesThatListNoNode)
{
    // No nodes at all.
    reset_tables(0, 0, 3);
    // With zero nodes, set-up gives an empty node list, an empty extreme list and blank rows.
    setup();
    EXPECT_EQ(items(NODE_LIST), Rows{});
    EXPECT_EQ(items(EXTREME_NODES_LIST), Rows{});
    EXPECT_EQ(values(), (Rows{"", "", ""}));

    // A NaN at node 1 is a magnitude that no node matches.
    four_node_model();
    set_node(1, nan_value, -2.5f, 0.125f, 0.1f, 0.2f, 0.3f);
    setup();
    // Not even node 2, with its larger -3.0, is listed for X.
    EXPECT_EQ(items(EXTREME_NODES_LIST), Rows{});
    EXPECT_EQ(values(), (Rows{"", "", ""}));
    EXPECT_EQ(times(), (Rows{"", "", ""}));
    EXPECT_EQ(shown_rows(EXTREME_NODES_LIST), Rows{});

    // A NaN elsewhere never wins.
    choose_direction(2);
    EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{"1", "4"}));
    set_node(3, 1.5f, nan_value, 0, 0, 0, 0);
    choose_direction(2);
    // Node 3's NaN in Y leaves the list at nodes 1 and 4.
    EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{"1", "4"}));
    EXPECT_EQ(values(), (Rows{"", "-2.5", ""}));
}

TEST_F(DisplacementPage, SixDigitNodeNumbersAreListedWhole)
{
    // A page without window: the stores wait in the object.
    DLGEXIT(page);
    // The template is loaded but never shown, so every store stays in the page object alone.
    ASSERT_TRUE(load_page(DISPLACEMENT_PAGE, page));
    reset_tables(123457, 0, 2);
    set_node(123456, 0, -9.5f, 0, 0, 3.0f, 0);
    set_node(100000, 0, 9.5f, 0, 0, 2.0f, 0);
    set_node(99999, -8.0f, 0, 0, 1.0f, 0, 0);
    setup();
    // Node 99999's -8.0 is the only X value that is not zero.
    EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{"99999"}));
    // The node list holds all 123457 nodes; the last entry's number is shown whole.
    EXPECT_EQ(text(NODE_LIST, 123457), "123457");
    choose_direction(2);
    // The two 9.5 magnitudes of opposite sign are listed in node order, and the row shows node
    // 100000's value.
    EXPECT_EQ(items(EXTREME_NODES_LIST), (Rows{"100000", "123456"}));
    EXPECT_EQ(values(), (Rows{"", "9.5", ""}));
}

}  // namespace
