// What the end-to-end tests share: the whole program run through win_main in
// a start directory of its own, the platform answered by a script, working
// directories written by the workdir writer, and a user's hands on the real
// widgets (mouse clicks on buttons, tabs and list rows, keys in lists and
// drop-downs), with readers of what those widgets show.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/handlers.h"
#include "resources/control_ids.h"
#include "results/shared_state.h"
#include "tests/frontend/entry_run.h"
#include "tests/frontend/load_test_fixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/shown_list.h"
#include "tools/writer/workdir_writer.h"

using Rows = std::vector<std::string>;

// ---- The user's hands ----

inline QWidget* control(DialogObject& dialog, int id)
{
    QWidget* w = dialog_control_widget(dialog, id);
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

inline void click(DialogObject& dialog, int id)
{
    if (QWidget* w = control(dialog, id))
        QTest::mouseClick(w, Qt::LeftButton);
}

// Tabs 1 (DISPLACEMENT), 2 (STRESS), 3 (REACTION), clicked on the tab bar.
inline void click_tab(int tab)
{
    QWidget* tabs = control(main_dialog, RESULT_TABS);
    auto* bar = tabs ? tabs->findChild<QTabBar*>() : nullptr;
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab - 1).center());
    ASSERT_EQ(bar->currentIndex(), tab - 1) << "the tab bar took no click";
}

inline ShownList* list_of(DialogObject& dialog, int id) { return ShownList::of(control(dialog, id)); }
inline QComboBox* combo_of(DialogObject& dialog, int id) { return qobject_cast<QComboBox*>(control(dialog, id)); }

// Clicks row `row` (1-based) of a list box.
inline void click_row(DialogObject& dialog, int id, int row)
{
    ShownList* list = list_of(dialog, id);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(row, 1);
    ASSERT_LE(row, list->count());
    ShownList::Row* item = list->item(row - 1);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
    ASSERT_EQ(list->currentRow(), row - 1) << "list " << id << " took no click on row " << row;
}

// A key in a list box or drop-down, as the user presses it there.
inline void press(DialogObject& dialog, int id, Qt::Key key)
{
    QWidget* w = control(dialog, id);
    if (!w)
        return;
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w, key);
}

// Moves a drop-down to item `item` (1-based) with the arrow keys.
inline void choose_item(DialogObject& dialog, int id, int item)
{
    QComboBox* combo = combo_of(dialog, id);
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(item, 1);
    ASSERT_LE(item, combo->count());
    for (int guard = 0; combo->currentIndex() != item - 1 && guard < 100; ++guard)
        press(dialog, id, combo->currentIndex() < item - 1 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(combo->currentIndex(), item - 1);
}

// ---- What the widgets show ----

inline Rows rows(DialogObject& dialog, int id)
{
    Rows all;
    if (ShownList* list = list_of(dialog, id))
        for (int r = 0; r < list->count(); ++r)
            all.push_back(list->item(r)->text().toStdString());
    return all;
}

inline Rows choices(DialogObject& dialog, int id)
{
    Rows all;
    if (QComboBox* combo = combo_of(dialog, id))
        for (int r = 0; r < combo->count(); ++r)
            all.push_back(combo->itemText(r).toStdString());
    return all;
}

inline std::string shown_choice(DialogObject& dialog, int id)
{
    QComboBox* combo = combo_of(dialog, id);
    return combo ? combo->currentText().toStdString() : std::string("(no combo)");
}

inline std::string label(DialogObject& dialog, int id)
{
    auto* l = qobject_cast<QLabel*>(control(dialog, id));
    return l ? l->text().toStdString() : std::string("(no label)");
}

inline std::string object_text(DialogObject& dialog, int id, int index = PROP_DEFAULT)
{
    std::string t;
    EXPECT_TRUE(DLGFETCHTEXT(dialog, id, t, index)) << "control " << id;
    return t;
}

inline bool widget_enabled(DialogObject& dialog, int id)
{
    QWidget* w = control(dialog, id);
    return w && w->isEnabled();
}

// The selected row of a list box, 1-based; 0 for none.
inline int selected_row(DialogObject& dialog, int id)
{
    ShownList* list = list_of(dialog, id);
    if (!list)
        return -1;
    const QList<ShownList::Row*> selected = list->selectedItems();
    return selected.isEmpty() ? 0 : list->row(selected.first()) + 1;
}

// ---- Scripted steps ----

inline ExpectedBox missing_files_box(const std::string& text, MessageBoxAnswer answer)
{
    ExpectedBox b;
    b.text = text;
    b.caption = "Verify Message";
    b.buttons = MessageBoxButtons::retry_cancel;
    b.icon = MessageBoxIcon::error;
    b.answer = answer;
    return b;
}

inline ExpectedChooser save_chooser(const std::string& working_dir, const std::string& chosen, bool accept = true)
{
    ExpectedChooser c;
    c.title = "Select \"Save\" File";
    c.filters = {{"Dat Files", "*.dat"}, {"Text Files", "*.txt"}, {"All files", "*.*"}};
    c.initial_directory = working_dir;
    c.proposed_name = "save.dat";
    c.default_extension = ".";
    c.accept = accept;
    c.chosen = chosen;
    return c;
}

inline ExpectedBox viewers_question(const std::string& text, MessageBoxAnswer answer)
{
    ExpectedBox b;
    b.text = text;
    b.caption = "PostProcessor Message";
    b.buttons = MessageBoxButtons::yes_no;
    b.icon = MessageBoxIcon::information;
    b.answer = answer;
    return b;
}

// ---- The run ----

class EndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        start_ = std::make_unique<StartDirectory>(false);
        root_ = start_->path() + "/runs";
    }
    void TearDown() override { start_.reset(); }

    // Writes the model into <start>/runs/<name>/ and returns it, ending with '/'.
    std::string write_dir(const std::string& name, const WorkdirModel& model)
    {
        const std::string directory = root_ + "/" + name + "/";
        write_workdir(directory, model);
        return directory;
    }

    // Runs the program; body acts as the user once the main dialog is up,
    // then Exit is clicked (unless body ended the run itself).
    void run_program(const std::function<void()>& body)
    {
        const int code = run_win_main([&] {
            body();
            if (main_dialog.window != nullptr)
                click(main_dialog, EXIT_BUTTON);
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(script.steps_left(), 0u) << "scripted steps the program never reached";
    }

    // BEGIN clicked, the chooser answered with comdin.dat of the directory.
    void begin_and_pick(const std::string& directory)
    {
        script.expect_chooser(pick_in(directory));
        click(main_dialog, BEGIN_BUTTON);
    }

    const std::string& start_directory() const { return start_->path(); }

    ScriptedPlatform script;
    std::string root_;

private:
    std::unique_ptr<StartDirectory> start_;
};

// ---- Fixtures computed by hand ----

// Zero displacements and element results, every element along X: the
// fixtures set only the values their checks need.
inline void clear_results(WorkdirModel& m)
{
    for (float& u : m.displacements)
        u = 0.0f;
    for (ElementStep& s : m.element_steps) {
        s = ElementStep{};
        s.direction[0] = 1.0f;
    }
}

// Node n's values in direction j over the steps (as many as given).
inline void set_displacements(WorkdirModel& m, int32_t n, int32_t j, const std::vector<float>& by_step)
{
    for (std::size_t k = 0; k < by_step.size(); ++k)
        displacement_at(m, int32_t(k), n, j) = by_step[k];
}

inline void set_element(WorkdirModel& m, int32_t e, const std::vector<float>& force, const std::vector<float>& stress)
{
    for (std::size_t k = 0; k < force.size(); ++k) {
        element_step_at(m, int32_t(k), e).axial_force = force[k];
        element_step_at(m, int32_t(k), e).stress = stress[k];
    }
}

// Three bars in a chain 1-2-3-4, three directions, 6 steps of 0.5 s
// (times 0, 0.5, 1, 1.5, 2, 2.5), lengths in mm. Node 1 restrained in
// X, Y, Z; node 2 in Y only; node 4 on an elastic support (sine law with
// omega and phase 0: no dynamic load). Element e sits in slot 1 of node e
// (+) and slot 2 of node e+1 (-); elements 1 and 2 lie along X, element 3
// has the direction (0.6, 0.8, 0).
//
// Displacements (node: X | Y | Z by step, 0 elsewhere):
//   1: all 0
//   2: +4 at 2, -4 at 4 | -2.5 at 3 | 1.5 at 1 and at 5
//   3: -6 at 5          | +2.5 at 1 | 0
//   4: +6 at 3          | 1 at 0    | -2 at 2
// Stresses by step:  e1 10 30 30 -20 30 -20; e2 30 5 -40 5 -40 0;
//                    e3 -40 20 10 20 25 -40
// Axial forces:      F1 10 -30 20 40 -40 0; F2 20 10 -10 0 30 60;
//                    F3 0 50 -100 25 100 -50
inline WorkdirModel chain_three_directions()
{
    WorkdirModel m = chain_model(4, 3, 6);
    m.control.dt = 0.5f;
    m.control.length_unit = "mm";
    m.control.restraints.push_back({2, {0, 1, 0}});
    m.title_comments = {"// three bars", "// six steps"};
    m.title = "Chain of three bars";
    clear_results(m);
    set_displacements(m, 2, 1, {0, 0, 4, 0, -4, 0});
    set_displacements(m, 2, 2, {0, 0, 0, -2.5f, 0, 0});
    set_displacements(m, 2, 3, {0, 1.5f, 0, 0, 0, 1.5f});
    set_displacements(m, 3, 1, {0, 0, 0, 0, 0, -6});
    set_displacements(m, 3, 2, {0, 2.5f, 0, 0, 0, 0});
    set_displacements(m, 4, 1, {0, 0, 0, 6, 0, 0});
    set_displacements(m, 4, 2, {1, 0, 0, 0, 0, 0});
    set_displacements(m, 4, 3, {0, 0, -2, 0, 0, 0});
    set_element(m, 1, {10, -30, 20, 40, -40, 0}, {10, 30, 30, -20, 30, -20});
    set_element(m, 2, {20, 10, -10, 0, 30, 60}, {30, 5, -40, 5, -40, 0});
    set_element(m, 3, {0, 50, -100, 25, 100, -50}, {-40, 20, 10, 20, 25, -40});
    for (int32_t k = 0; k < 6; ++k) {
        ElementStep& s = element_step_at(m, k, 3);
        s.direction[0] = 0.6f;
        s.direction[1] = 0.8f;
        s.direction[2] = 0.0f;
    }
    return m;
}

// Two bars, two directions: 1-2 along X, 2-3 along Y; 4 steps of 0.25 s
// (times 0, 0.25, 0.5, 0.75), load law 0. Node 1 restrained in X and
// elastic in Y (one node, two support records: the last slot is left
// over); node 3 restrained in X and Y.
//
// Displacements (node: X | Y):
//   1: 0.5 at 1       | 0
//   2: -0.75 at 2     | 1.25 at 3
//   3: 0.75 at 1      | -1.25 at 0, +1.25 at 2
// Stresses by step: e1 1.5 1.5 -3 1.5; e2 2 7 7 7
// Axial forces:     F1 3 -4 0 5;       F2 -8 6 6 -2
inline WorkdirModel chain_two_directions()
{
    WorkdirModel m = chain_model(3, 2, 4);
    m.control.dt = 0.25f;
    m.control.load_law = 0;
    m.control.restraints = {{1, {1, 0, 0}}, {3, {1, 1, 0}}};
    m.control.elastics = {{1, {0.0f, 2000.0f, 0.0f}}};
    m.write_p_unf = false;
    m.title = "Two bars";
    clear_results(m);
    set_displacements(m, 1, 1, {0, 0.5f, 0, 0});
    set_displacements(m, 2, 1, {0, 0, -0.75f, 0});
    set_displacements(m, 2, 2, {0, 0, 0, 1.25f});
    set_displacements(m, 3, 1, {0, 0.75f, 0, 0});
    set_displacements(m, 3, 2, {-1.25f, 0, 1.25f, 0});
    set_element(m, 1, {3, -4, 0, 5}, {1.5f, 1.5f, -3, 1.5f});
    set_element(m, 2, {-8, 6, 6, -2}, {2, 7, 7, 7});
    for (int32_t k = 0; k < 4; ++k) {
        ElementStep& s = element_step_at(m, k, 2);
        s.direction[0] = 0.0f;
        s.direction[1] = 1.0f;
    }
    return m;
}
