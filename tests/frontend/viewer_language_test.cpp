// The report language drop-down: the user's pick sets the flag, and every
// pick disables VIEW_BUTTON until the next report is written.
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/handlers.h"
#include "resources/control_ids.h"
#include "results/shared_state.h"

namespace {

// The fixture fills only the language combo: items are numbered from 1, and state 1 starts it on
// English, so a Key_Down moves to Romanian and a Key_Up moves back.
class LanguagePick : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DLGLOADTEMPLATE(MAIN_DIALOG, main_dialog));
        // The callback is registered before the dialog is shown, so every pick the tests make on
        // the widget reaches set_report_language.
        DLGREGISTERCALLBACK(main_dialog, SAVE_LANGUAGE_COMBO, set_report_language);
        DLGSTOREINT(main_dialog, SAVE_LANGUAGE_COMBO, 2, PROP_ITEM_COUNT);
        DLGSTORETEXT(main_dialog, SAVE_LANGUAGE_COMBO, "English", 1);
        DLGSTORETEXT(main_dialog, SAVE_LANGUAGE_COMBO, "Romanian", 2);
        DLGSTOREINT(main_dialog, SAVE_LANGUAGE_COMBO, 1, PROP_STATE);
        ASSERT_TRUE(DLGMODELESS(main_dialog, SHOW_NORMAL, nullptr));
        // The tests drive the Qt widget itself rather than the stored values, so a pick travels
        // the same signal path as a user's.
        combo = qobject_cast<QComboBox*>(dialog_control_widget(main_dialog, SAVE_LANGUAGE_COMBO));
        ASSERT_NE(combo, nullptr);
    }
    void TearDown() override { DLGEXIT(main_dialog); }

    void enable_view() { DLGSTOREFLAG(main_dialog, VIEW_BUTTON, true, PROP_ENABLED); }
    // Both views of the flag must agree, so a handler that updates only the stored flag or only
    // the widget fails here; object_flag starts true, so a fetch that writes nothing cannot pass
    // the EXPECT_FALSE callers make.
    bool view_enabled()
    {
        bool object_flag = true;
        DLGFETCHFLAG(main_dialog, VIEW_BUTTON, object_flag, PROP_ENABLED);
        EXPECT_EQ(object_flag, dialog_control_widget(main_dialog, VIEW_BUTTON)->isEnabled());
        return object_flag;
    }

    QComboBox* combo = nullptr;
};

TEST_F(LanguagePick, RomanianSetsTheFlagEnglishClearsItAndEachPickDisablesView)
{
    struct Pick {
        Qt::Key key;
        int32_t flag;
    };
    // report_language_flag is global and another test may have left it at -1.
    report_language_flag = 0;
    // Down, Up, Down shows the flag both set and cleared; VIEW_BUTTON is enabled again before each
    // pick so every disable comes from that pick alone.
    for (const Pick& pick : {Pick{Qt::Key_Down, -1}, Pick{Qt::Key_Up, 0}, Pick{Qt::Key_Down, -1}}) {
        enable_view();
        QTest::keyClick(combo, pick.key);
        EXPECT_EQ(report_language_flag, pick.flag);
        EXPECT_FALSE(view_enabled());
    }
}

TEST_F(LanguagePick, PickingTheSameLanguageAgainStillDisablesView)
{
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(report_language_flag, -1);
    enable_view();
    // Emitting activated with the current index stands for choosing the already selected item from
    // the open list, which changes no index yet counts as a pick.
    emit combo->activated(combo->currentIndex());  // the same item picked from the list
    EXPECT_EQ(report_language_flag, -1);
    EXPECT_FALSE(view_enabled());
}

}  // namespace
