// The displacement page: per node the extreme displacement of each
// direction, per direction the largest magnitude over all nodes and every
// node that attains it. It only reads node_table and control_data.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/handlers.h"
#include "frontend/page_texts.h"
#include "resources/control_ids.h"
#include "results/extreme_search.h"
#include "results/number_text.h"
#include "results/shared_state.h"

namespace {

// Any ndof but 3 is the two directions X and Y.
int32_t direction_count()
{
    // Three for ndof 3, else two; this count sizes the direction drop-down, picks the row labels
    // and bounds the direction that a search accepts.
    return control_data.ndof == 3 ? 3 : 2;
}

// Nodes that both the control data and the table hold.
int32_t readable_nodes()
{
    // The smaller of nnodes and the table's size, never below zero: nnodes 10 with 8 rows gives 8,
    // and a negative nnodes gives 0. node_table is only indexed below this.
    return std::max<int32_t>(
        0, std::min<int64_t>(control_data.nnodes, int64_t(node_table.size())));
}

void clear_rows(DialogObject& dialog, int control_id)
{
    // Always rows 1 to 3, so a Z row left from a three-direction load is blanked even when only
    // two directions exist.
    for (int n = 1; n <= 3; ++n)
        DLGSTORETEXT(dialog, control_id, "", n);
}

// The list's rows stay, shown empty; items beyond its count do not exist.
void blank_extreme_nodes(DialogObject& dialog)
{
    int items = 0;
    DLGFETCHINT(dialog, EXTREME_NODES_LIST, items, PROP_ITEM_COUNT);
    // Blanks only up to the smaller of nnodes and the current item count: after a search that
    // listed 2 of 50 nodes, only items 1 and 2 are blanked.
    const int32_t last = std::min<int32_t>(control_data.nnodes, items);
    for (int32_t j = 1; j <= last; ++j)
        DLGSTORETEXT(dialog, EXTREME_NODES_LIST, "", j);
}

const char* row_labels()
{
    return direction_count() == 3 ? "X\nY\nZ" : "X\nY";
}

}  // namespace

void setup_displacement_page(DialogObject& dialog, int control_id, int reason)
{
    if (!is_set(loaded_flag))
        return;
    const int32_t nnodes = control_data.nnodes;

    DLGSTORETEXT(dialog, NODE_CAPTION, "NODE");
    DLGSTORETEXT(dialog, DISPLACEMENT_CAPTION, "DISPLACEMENT");
    DLGSTORETEXT(dialog, DIRECTION_CAPTION, "Extreme in \nDIRECTION");
    DLGSTORETEXT(dialog, NODES_CAPTION, "Nodes");
    DLGSTORETEXT(dialog, TIME_CAPTION, "Time");
    DLGWRITEOUT(dialog);

    DLGSTOREFLAG(dialog, NODE_LIST, true, PROP_ENABLED);
    DLGSTOREFLAG(dialog, DIRECTION_COMBO, true, PROP_ENABLED);
    DLGSTOREFLAG(dialog, EXTREME_NODES_LIST, true, PROP_ENABLED);
    clear_rows(dialog, DISPLACEMENT_VALUES);
    // Runs before the item count is reset below, so it blanks the items the list still holds from
    // the last search.
    blank_extreme_nodes(dialog);
    clear_rows(dialog, DISPLACEMENT_TIMES);

    DLGSTOREINT(dialog, NODE_LIST, nnodes, PROP_ITEM_COUNT);
    for (int32_t j = 1; j <= nnodes; ++j)
        DLGSTORETEXT(dialog, NODE_LIST, whole_number_text(j), j);

    const int32_t directions = direction_count();
    DLGSTOREINT(dialog, DIRECTION_COMBO, directions, PROP_ITEM_COUNT);
    DLGSTORETEXT(dialog, DIRECTION_COMBO, "X", 1);
    DLGSTORETEXT(dialog, DIRECTION_COMBO, "Y", 2);
    if (directions == 3)
        DLGSTORETEXT(dialog, DIRECTION_COMBO, "Z", 3);
    // Direction 1 (X) is chosen so that the closing call shows its extreme; that call then
    // replaces the list's item count with the number of attaining nodes.
    DLGSTOREINT(dialog, DIRECTION_COMBO, 1, PROP_STATE);

    DLGSTORETEXT(dialog, VALUE_ROW_LABELS, row_labels());
    DLGSTORETEXT(dialog, TIME_ROW_LABELS, row_labels());
    DLGSTOREINT(dialog, EXTREME_NODES_LIST, nnodes, PROP_ITEM_COUNT);
    DLGSTORETEXT(dialog, DISPLACEMENT_UNIT_TEXT, trimmed_text(control_data.length_unit), PROP_TEXT);
    DLGSTORETEXT(dialog, DISPLACEMENT_TIME_UNIT_TEXT, "sec");

    show_direction_extreme(dialog, control_id, reason);
}

void show_direction_extreme(DialogObject& dialog, int, int)
{
    if (!is_set(loaded_flag))
        return;
    int d = 0;
    DLGFETCHINT(dialog, DIRECTION_COMBO, d, PROP_STATE);
    clear_rows(dialog, DISPLACEMENT_VALUES);
    clear_rows(dialog, DISPLACEMENT_TIMES);
    // The rows are cleared first, so an unknown direction leaves them empty.
    if (d < 1 || d > direction_count())
        return;

    // The search's working lists live only for this call.
    const int32_t n = readable_nodes();
    // One slot longer than n, so both buffers hold an element even with no readable nodes.
    std::vector<float> values(std::size_t(n) + 1);
    std::vector<int32_t> nodes(std::size_t(n) + 1);
    for (int32_t k = 0; k < n; ++k)
        values[std::size_t(k)] = node_table[std::size_t(k)].extreme_displacement[d - 1];
    int32_t count = 0;
    max_abs_with_indices(n, values.data(), nodes.data(), count);
    // Whatever count the search reports, the loops below read at most n entries of nodes.
    count = std::clamp<int32_t>(count, 0, n);

    // The lowest-numbered attaining node; none when the search listed none.
    const int32_t f = count > 0 ? nodes[0] : 0;
    // Entries of nodes are 1-based node numbers: nodes[0] = 4 reads node_table[3]. A number
    // outside 1..n stores no value and no time.
    const NodeExtremes* node = f >= 1 && f <= n ? &node_table[std::size_t(f - 1)] : nullptr;
    // Only row d of the values and the times is filled; the other rows stay cleared.
    if (node)
        DLGSTORETEXT(dialog, DISPLACEMENT_VALUES, number_text(node->extreme_displacement[d - 1]), d);
    DLGSTOREINT(dialog, EXTREME_NODES_LIST, count, PROP_ITEM_COUNT);
    for (int32_t g = 1; g <= count; ++g)
        DLGSTORETEXT(dialog, EXTREME_NODES_LIST, whole_number_text(nodes[std::size_t(g - 1)]), g);
    if (node)
        DLGSTORETEXT(dialog, DISPLACEMENT_TIMES, number_text(node->extreme_time[d - 1]), d);
}

void show_node_displacement(DialogObject& dialog, int, int)
{
    if (!is_set(loaded_flag))
        return;
    int m = 0;
    // m is read as a 1-based row of the node list, and row j was stored as node j, so m picks
    // node_table[m - 1].
    DLGFETCHINT(dialog, NODE_LIST, m, 1);
    blank_extreme_nodes(dialog);
    if (m < 1 || m > readable_nodes()) {
        // No node chosen: show no node's values rather than stale ones.
        clear_rows(dialog, DISPLACEMENT_VALUES);
        clear_rows(dialog, DISPLACEMENT_TIMES);
        return;
    }
    const NodeExtremes& node = node_table[std::size_t(m - 1)];
    const int32_t directions = direction_count();
    for (int32_t j = 1; j <= directions; ++j) {
        DLGSTORETEXT(dialog, DISPLACEMENT_VALUES, number_text(node.extreme_displacement[j - 1]), j);
        DLGSTORETEXT(dialog, DISPLACEMENT_TIMES, number_text(node.extreme_time[j - 1]), j);
    }
    // With two directions, row 3 is blanked in case a three-direction load filled it.
    if (directions == 2) {
        DLGSTORETEXT(dialog, DISPLACEMENT_VALUES, "", 3);
        DLGSTORETEXT(dialog, DISPLACEMENT_TIMES, "", 3);
    }
}
