// A result page shown under a plain parent window, over shared tables that
// the test fills itself, and small readers of what the page's controls hold.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/dialog_layer/dialog_layer.h"
#include "resources/control_ids.h"
#include "results/shared_state.h"
#include "tests/support/shown_list.h"

// A QApplication for the whole run, unless the test main already made one.
class PagesQtEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (QCoreApplication::instance() != nullptr)
            return;
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "pages_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

inline testing::Environment* const pages_qt_environment =
    testing::AddGlobalTestEnvironment(new PagesQtEnvironment);

// Empty tables of `nnodes` nodes and `nelem` elements in `ndof` directions.
inline void reset_tables(int nnodes, int nelem, int ndof)
{
    control_data = ControlData{};
    control_data.nnodes = nnodes;
    control_data.nelem = nelem;
    control_data.ndof = ndof;
    control_data.dt = 0.1f;
    restraint_flags.assign(std::size_t(nnodes) * std::size_t(ndof), 0);
    elastic_constants.assign(std::size_t(nnodes) * std::size_t(ndof), 0.0f);
    node_table.assign(std::size_t(nnodes), NodeExtremes{});
    element_table.assign(std::size_t(nelem), ElementExtremes{});
    support_table.clear();
    support_count = 0;
    loaded_flag = 1;
}

inline void clear_tables()
{
    loaded_flag = 0;
    control_data = ControlData{};
    restraint_flags.clear();
    elastic_constants.clear();
    node_table.clear();
    element_table.clear();
    support_table.clear();
    support_count = 0;
}

// The fixed display rows that start-up gives the pages' lists and drop-downs.
struct DisplayRows {
    int id;
    int rows;
};
constexpr DisplayRows start_up_rows[] = {
    {DISPLACEMENT_VALUES, 3}, {DIRECTION_COMBO, 3}, {DISPLACEMENT_TIMES, 3},
    {MAX_STRESS_VALUE, 1},    {MIN_STRESS_VALUE, 1}, {MAX_STRESS_TIMES, 2},
    {MIN_STRESS_TIMES, 2},    {STRESS_EXTREME_COMBO, 2}, {REACTION_VALUES, 4},
    {EXTREMUM_COMBO, 2},      {REACTION_TIME, 1},
};

// Loads the page's template with the start-up rows, all empty.
inline bool load_page(int template_id, DialogObject& page)
{
    if (!DLGLOADTEMPLATE(template_id, page))
        return false;
    for (const DisplayRows& d : start_up_rows) {
        // Ids of another page are refused; only this page's rows are set.
        if (DLGSTOREINT(page, d.id, d.rows, PROP_ITEM_COUNT))
            for (int item = 1; item <= d.rows; ++item)
                DLGSTORETEXT(page, d.id, "", item);
    }
    return true;
}

class PageTest : public testing::Test {
protected:
    PageTest(int template_id, DialogObject& page) : template_id_(template_id), page(page) {}

    // Loads the template and shows the page under its own parent window.
    void show_page(DialogHandler setup = nullptr)
    {
        ASSERT_TRUE(load_page(template_id_, page));
        if (setup != nullptr) {
            ASSERT_TRUE(DLGREGISTERCALLBACK(page, template_id_, setup));
        }
        parent_ = std::make_unique<QWidget>();
        parent_->resize(700, 400);
        parent_->show();
        ASSERT_TRUE(DLGMODELESS(page, SHOW_NORMAL, parent_.get()));
    }

    void SetUp() override
    {
        clear_tables();
        show_page();
    }

    void TearDown() override
    {
        DLGEXIT(page);
        DLGRELEASE(page);
        parent_.reset();
        clear_tables();
    }

    std::string text(int id, int index = PROP_DEFAULT)
    {
        std::string t;
        EXPECT_TRUE(DLGFETCHTEXT(page, id, t, index)) << "id " << id << " index " << index;
        return t;
    }

    int integer(int id, int index)
    {
        int v = -99;
        EXPECT_TRUE(DLGFETCHINT(page, id, v, index)) << "id " << id << " index " << index;
        return v;
    }

    bool enabled(int id)
    {
        bool v = false;
        EXPECT_TRUE(DLGFETCHFLAG(page, id, v, PROP_ENABLED));
        return v;
    }

    // Every item of a list or drop-down list, as the object holds it.
    std::vector<std::string> items(int id)
    {
        std::vector<std::string> all;
        const int count = integer(id, PROP_ITEM_COUNT);
        for (int n = 1; n <= count; ++n)
            all.push_back(text(id, n));
        return all;
    }

    // The rows the user sees in the list box's window.
    std::vector<std::string> shown_rows(int id)
    {
        std::vector<std::string> rows;
        auto* list = ShownList::of(dialog_control_widget(page, id));
        EXPECT_NE(list, nullptr) << "id " << id;
        if (list != nullptr) {
            for (int r = 0; r < list->count(); ++r)
                rows.push_back(list->item(r)->text().toStdString());
        }
        return rows;
    }

    std::vector<std::string> shown_choices(int id)
    {
        std::vector<std::string> rows;
        auto* combo = qobject_cast<QComboBox*>(dialog_control_widget(page, id));
        EXPECT_NE(combo, nullptr) << "id " << id;
        if (combo != nullptr) {
            for (int r = 0; r < combo->count(); ++r)
                rows.push_back(combo->itemText(r).toStdString());
        }
        return rows;
    }

    ShownList* list_widget(int id) { return ShownList::of(dialog_control_widget(page, id)); }
    QComboBox* combo_widget(int id) { return qobject_cast<QComboBox*>(dialog_control_widget(page, id)); }

    int template_id_;
    DialogObject& page;
    std::unique_ptr<QWidget> parent_;
};

using Rows = std::vector<std::string>;
