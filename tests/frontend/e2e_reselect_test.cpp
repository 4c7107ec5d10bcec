// A mouse click on the row that is already selected is answered like any
// other click: after a choice that changed the rows, clicking the selected
// row of a page list shows its item again. The three-direction chain of
// tests/frontend/e2e_fixture.h, driven through the whole program.
#include "tests/frontend/e2e_fixture.h"

namespace {

using ReselectByMouse = EndToEnd;

void reselect_node_after_a_direction()
{
    click_row(displacement_page, NODE_LIST, 2);
    press(displacement_page, DIRECTION_COMBO, Qt::Key_Down);  // Y: nodes 2 and 3
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_VALUES), (Rows{"", "-2.5", ""}));
    EXPECT_EQ(rows(displacement_page, EXTREME_NODES_LIST), (Rows{"2", "3"}));
    ASSERT_EQ(selected_row(displacement_page, NODE_LIST), 2);

    click_row(displacement_page, NODE_LIST, 2);
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_VALUES), (Rows{"4.", "-2.5", "1.5"}));
    EXPECT_EQ(rows(displacement_page, DISPLACEMENT_TIMES), (Rows{"1.", "1.5", "0.5"}));
    EXPECT_EQ(rows(displacement_page, EXTREME_NODES_LIST), (Rows{"", ""}));
}

void expect_element_3()
{
    EXPECT_EQ(label(stress_page, END_NODES_TEXT), "3 - 4");
    EXPECT_EQ(rows(stress_page, MAX_STRESS_VALUE), (Rows{"25."}));
    EXPECT_EQ(rows(stress_page, MAX_STRESS_TIMES), (Rows{"2.", "None"}));
    EXPECT_EQ(rows(stress_page, MIN_STRESS_VALUE), (Rows{"-40."}));
    EXPECT_EQ(rows(stress_page, MIN_STRESS_TIMES), (Rows{"0.", "2.5"}));
}

void expect_element_2()
{
    EXPECT_EQ(label(stress_page, END_NODES_TEXT), "2 - 3");
    EXPECT_EQ(rows(stress_page, MAX_STRESS_VALUE), (Rows{"30."}));
    EXPECT_EQ(rows(stress_page, MAX_STRESS_TIMES), (Rows{"0.", "None"}));
    EXPECT_EQ(rows(stress_page, MIN_STRESS_VALUE), (Rows{"-40."}));
    EXPECT_EQ(rows(stress_page, MIN_STRESS_TIMES), (Rows{"1.", "2."}));
}

void reselect_elements()
{
    click_tab(2);
    click_row(stress_page, ELEMENT_LIST, 3);
    expect_element_3();
    press(stress_page, STRESS_EXTREME_COMBO, Qt::Key_Down);  // minimum -40 at 2 and 3
    click_row(stress_page, EXTREME_ELEMENTS_LIST, 1);
    expect_element_2();
    ASSERT_EQ(selected_row(stress_page, ELEMENT_LIST), 3);

    // Element 3 again: the page had shown element 2 while 3 stayed highlighted.
    click_row(stress_page, ELEMENT_LIST, 3);
    expect_element_3();
    EXPECT_EQ(rows(stress_page, EXTREME_ELEMENTS_LIST), (Rows{"", ""}));

    // No choice on the page changes the rows while an extreme element stays
    // selected, so they are blanked behind the list here.
    press(stress_page, STRESS_EXTREME_COMBO, Qt::Key_Up);
    press(stress_page, STRESS_EXTREME_COMBO, Qt::Key_Down);
    click_row(stress_page, EXTREME_ELEMENTS_LIST, 1);
    expect_element_2();
    DLGSTORETEXT(stress_page, END_NODES_TEXT, "");
    DLGSTORETEXT(stress_page, MAX_STRESS_VALUE, "", 1);
    click_row(stress_page, EXTREME_ELEMENTS_LIST, 1);
    expect_element_2();
}

void reselect_supports()
{
    click_tab(3);
    const Rows node_2_minimum{"10.", "10.", "0.", "0."};
    click_row(reaction_page, SUPPORT_LIST, 2);
    press(reaction_page, EXTREMUM_COMBO, Qt::Key_Down);
    EXPECT_EQ(rows(reaction_page, REACTION_VALUES), node_2_minimum);

    // Both lists run the reaction handler; rows blanked behind them come back.
    for (int id : {SUPPORT_LIST, REACTION_VALUES}) {
        if (id == REACTION_VALUES)
            click_row(reaction_page, REACTION_VALUES, 3);
        for (int n = 1; n <= 4; ++n)
            DLGSTORETEXT(reaction_page, REACTION_VALUES, "", n);
        DLGSTORETEXT(reaction_page, REACTION_TIME, "", 1);
        click_row(reaction_page, id, id == SUPPORT_LIST ? 2 : 3);
        EXPECT_EQ(rows(reaction_page, REACTION_VALUES), node_2_minimum) << "list " << id;
        EXPECT_EQ(rows(reaction_page, REACTION_TIME), (Rows{"0."})) << "list " << id;
    }
}

TEST_F(ReselectByMouse, ClickOnTheSelectedRowOfEveryPageListShowsItsItemAgain)
{
    const std::string dir = write_dir("Case7", chain_three_directions());
    run_program([&] {
        begin_and_pick(dir);
        ASSERT_TRUE(is_set(loaded_flag));
        reselect_node_after_a_direction();
        reselect_elements();
        reselect_supports();
    });
}

}  // namespace
