// The reaction page: for one support node the largest or smallest reaction
// modulus, its components and its time. Row k of the support list is slot k
// of support_table. It only reads support_table and control_data.
#include <cstdint>

#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/handlers.h"
#include "frontend/page_texts.h"
#include "resources/control_ids.h"
#include "results/number_text.h"
#include "results/shared_state.h"
#include "results/support_table.h"

namespace {

constexpr int MAXIMUM = 1;
constexpr int MINIMUM = 2;

// Any ndof but 3 is the two directions X and Y.
int32_t direction_count()
{
    return control_data.ndof == 3 ? 3 : 2;
}

const char* row_labels()
{
    return direction_count() == 3 ? "| R |\nRX\nRY\nRZ" : "| R |\nRX\nRY";
}

void clear_rows(DialogObject& dialog)
{
    for (int n = 1; n <= 4; ++n)
        DLGSTORETEXT(dialog, REACTION_VALUES, "", n);
    DLGSTORETEXT(dialog, REACTION_TIME, "", 1);
}

// A slot before the first left-over slot names a support node.
bool names_support_node(int32_t slot)
{
    return slot >= 1 && slot <= support_count && slot <= filled_support_slots();
}

}  // namespace

void setup_reaction_page(DialogObject& dialog, int control_id, int reason)
{
    if (!is_set(loaded_flag))
        return;
    DLGSTOREFLAG(dialog, SUPPORT_LIST, true, PROP_ENABLED);
    DLGSTOREFLAG(dialog, REACTION_VALUES, true, PROP_ENABLED);
    clear_rows(dialog);
    DLGSTOREFLAG(dialog, EXTREMUM_COMBO, true, PROP_ENABLED);
    DLGSTORETEXT(dialog, REACTION_ROW_LABELS, row_labels());

    DLGSTOREINT(dialog, SUPPORT_LIST, support_count, PROP_ITEM_COUNT);
    int32_t k = 0;
    for (int32_t n = 1; n <= control_data.nnodes; ++n)
        if (is_restrained_node(n) || is_elastic_node(n))
            DLGSTORETEXT(dialog, SUPPORT_LIST, whole_number_text(n), ++k);
    for (++k; k <= support_count; ++k)
        DLGSTORETEXT(dialog, SUPPORT_LIST, "", k);

    DLGSTORETEXT(dialog, EXTREMUM_COMBO, "Maximum", 1);
    DLGSTORETEXT(dialog, EXTREMUM_COMBO, "Minimum", 2);
    DLGSTORETEXT(dialog, REACTION_UNIT_TEXT, trimmed_text(control_data.force_unit), PROP_TEXT);
    DLGSTORETEXT(dialog, REACTION_TIME_UNIT_TEXT, "sec");
    DLGSTOREINT(dialog, SUPPORT_LIST, 1, 1);
    DLGSTOREINT(dialog, EXTREMUM_COMBO, 1, PROP_STATE);

    show_support_reaction(dialog, control_id, reason);
}

void show_support_reaction(DialogObject& dialog, int, int)
{
    if (!is_set(loaded_flag))
        return;
    int s = 0;
    DLGFETCHINT(dialog, SUPPORT_LIST, s, 1);
    DLGSTOREFLAG(dialog, EXTREMUM_COMBO, true, PROP_ENABLED);
    int x = 0;
    DLGFETCHINT(dialog, EXTREMUM_COMBO, x, PROP_STATE);
    if (x != MAXIMUM && x != MINIMUM)
        return;
    if (!names_support_node(s)) {
        // An empty row names no support node: show no node's values rather than stale ones.
        clear_rows(dialog);
        return;
    }
    const SupportExtremes& slot = support_table[std::size_t(s - 1)];
    const int32_t directions = direction_count();
    if (x == MAXIMUM) {
        DLGSTORETEXT(dialog, REACTION_VALUES, number_text(slot.max_reaction), 1);
        for (int32_t i = 1; i <= directions; ++i)
            DLGSTORETEXT(dialog, REACTION_VALUES, number_text(slot.max_components[i - 1]), i + 1);
        DLGSTORETEXT(dialog, REACTION_TIME, number_text(slot.max_time), 1);
    } else {
        DLGSTORETEXT(dialog, REACTION_VALUES, number_text(slot.min_reaction), 1);
        for (int32_t i = 1; i <= directions; ++i)
            DLGSTORETEXT(dialog, REACTION_VALUES, number_text(slot.min_components[i - 1], 15, 5), i + 1);
        DLGSTORETEXT(dialog, REACTION_TIME, number_text(slot.min_time, 15, 5), 1);
    }
}
