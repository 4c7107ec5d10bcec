// The stress page: per element its end nodes and stress extremes with their
// times, and the maximum maximorum or minimum minimorum over all elements
// with every element that attains it. It only reads element_table and
// control_data.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/dialog_layer/text_decoding.h"
#include "frontend/handlers.h"
#include "frontend/page_texts.h"
#include "resources/control_ids.h"
#include "results/extreme_search.h"
#include "results/number_text.h"
#include "results/shared_state.h"

namespace {

constexpr int MAXIMUM_MAXIMORUM = 1;
constexpr int MINIMUM_MINIMORUM = 2;

// Elements that both the control data and the table hold.
int32_t readable_elements()
{
    return std::max<int32_t>(
        0, std::min<int64_t>(control_data.nelem, int64_t(element_table.size())));
}

// The stress unit, cut at 20 bytes as the page holds it, in UTF-8.
std::string stress_unit()
{
    std::string unit =
        trimmed_text(control_data.force_unit) + "/" + trimmed_text(control_data.area_unit);
    unit = shown_utf8_in_field(unit, 20);
    while (!unit.empty() && unit.back() == ' ')
        unit.pop_back();
    return unit;
}

// Both end nodes at their own width, never cut: "12 - 345".
std::string end_nodes_text(const ElementExtremes& element)
{
    return whole_number_text(element.node1) + " - " + whole_number_text(element.node2);
}

// The last time when it is later than the first; a NaN compares as not later.
std::string last_time_text(float last, float first, int w, int d)
{
    return last > first ? number_text(last, w, d) : "None";
}

void clear_value_rows(DialogObject& dialog)
{
    DLGSTORETEXT(dialog, MAX_STRESS_VALUE, "", 1);
    DLGSTORETEXT(dialog, MIN_STRESS_VALUE, "", 1);
    for (int n = 1; n <= 2; ++n) {
        DLGSTORETEXT(dialog, MAX_STRESS_TIMES, "", n);
        DLGSTORETEXT(dialog, MIN_STRESS_TIMES, "", n);
    }
}

// Items 1..nelem of the extreme list that exist, all set to `text`.
void fill_extreme_elements(DialogObject& dialog, std::string_view text)
{
    int items = 0;
    DLGFETCHINT(dialog, EXTREME_ELEMENTS_LIST, items, PROP_ITEM_COUNT);
    const int32_t last = std::min<int32_t>(control_data.nelem, items);
    for (int32_t j = 1; j <= last; ++j)
        DLGSTORETEXT(dialog, EXTREME_ELEMENTS_LIST, text, j);
}

// The element named by the selected item of the extreme list, 0 for none.
int32_t chosen_extreme_element(DialogObject& dialog)
{
    std::string item;
    DLGFETCHTEXT(dialog, EXTREME_ELEMENTS_LIST, item, PROP_STATE);
    return leading_number(item);
}

void show_element(DialogObject& dialog, const ElementExtremes& element)
{
    DLGSTORETEXT(dialog, END_NODES_TEXT, end_nodes_text(element));
    DLGSTORETEXT(dialog, MAX_STRESS_VALUE, number_text(element.max_stress), 1);
    DLGSTORETEXT(dialog, MIN_STRESS_VALUE, number_text(element.min_stress), 1);
    DLGSTORETEXT(dialog, MAX_STRESS_TIMES, number_text(element.max_time_first), 1);
    DLGSTORETEXT(dialog, MIN_STRESS_TIMES, number_text(element.min_time_first), 1);
    DLGSTORETEXT(dialog, MAX_STRESS_TIMES,
                 last_time_text(element.max_time_last, element.max_time_first, 14, 7), 2);
    DLGSTORETEXT(dialog, MIN_STRESS_TIMES,
                 last_time_text(element.min_time_last, element.min_time_first, 14, 7), 2);
}

// Lists every element that attains the extreme; the lowest of them, or 0.
int32_t list_attaining_elements(DialogObject& dialog, bool maximum)
{
    // The search's working lists live only for this call.
    const int32_t n = readable_elements();
    std::vector<float> values(std::size_t(n) + 1);
    std::vector<int32_t> elements(std::size_t(n) + 1);
    for (int32_t k = 0; k < n; ++k) {
        const ElementExtremes& e = element_table[std::size_t(k)];
        values[std::size_t(k)] = maximum ? e.max_stress : e.min_stress;
    }
    int32_t count = 0;
    if (maximum)
        max_with_indices(n, values.data(), elements.data(), count);
    else
        min_with_indices(n, values.data(), elements.data(), count);
    count = std::clamp<int32_t>(count, 0, n);

    DLGSTOREINT(dialog, EXTREME_ELEMENTS_LIST, count, PROP_ITEM_COUNT);
    for (int32_t g = 1; g <= count; ++g)
        DLGSTORETEXT(dialog, EXTREME_ELEMENTS_LIST, whole_number_text(elements[std::size_t(g - 1)]), g);
    const int32_t f = count > 0 ? elements[0] : 0;
    return f >= 1 && f <= n ? f : 0;
}

}  // namespace

void setup_stress_page(DialogObject& dialog, int control_id, int reason)
{
    if (!is_set(loaded_flag))
        return;
    const int32_t nelem = control_data.nelem;

    DLGSTOREFLAG(dialog, ELEMENT_LIST, true, PROP_ENABLED);
    DLGSTOREFLAG(dialog, STRESS_EXTREME_COMBO, true, PROP_ENABLED);
    DLGSTOREFLAG(dialog, EXTREME_ELEMENTS_LIST, true, PROP_ENABLED);
    clear_value_rows(dialog);
    DLGSTORETEXT(dialog, END_NODES_TEXT, "");
    fill_extreme_elements(dialog, "");

    DLGSTOREINT(dialog, ELEMENT_LIST, nelem, PROP_ITEM_COUNT);
    for (int32_t j = 1; j <= nelem; ++j)
        DLGSTORETEXT(dialog, ELEMENT_LIST, whole_number_text(j), j);
    DLGSTORETEXT(dialog, STRESS_EXTREME_COMBO, "Maximum Maximorum", 1);
    DLGSTORETEXT(dialog, STRESS_EXTREME_COMBO, "Minimum Minimorum", 2);
    DLGSTOREINT(dialog, STRESS_EXTREME_COMBO, 1, PROP_STATE);
    DLGSTOREINT(dialog, EXTREME_ELEMENTS_LIST, nelem, PROP_ITEM_COUNT);
    DLGSTORETEXT(dialog, STRESS_UNIT_TEXT, stress_unit(), PROP_TEXT);
    DLGSTORETEXT(dialog, STRESS_TIME_UNIT_TEXT, "sec");

    show_stress_extreme_of_extremes(dialog, control_id, reason);
}

void show_element_stress(DialogObject& dialog, int control_id, int)
{
    if (!is_set(loaded_flag))
        return;
    DLGSTORETEXT(dialog, END_NODES_TEXT, " ");
    int32_t e = 0;
    if (control_id == ELEMENT_LIST) {
        int item = 0;
        DLGFETCHINT(dialog, ELEMENT_LIST, item, 1);
        e = item;
        fill_extreme_elements(dialog, " ");
        DLGSTOREINT(dialog, EXTREME_ELEMENTS_LIST, 0, 1);
    } else if (control_id == EXTREME_ELEMENTS_LIST) {
        e = chosen_extreme_element(dialog);
    } else {
        return;
    }
    if (e < 1 || e > readable_elements()) {
        // No element chosen: show no element's values rather than stale ones.
        clear_value_rows(dialog);
        return;
    }
    show_element(dialog, element_table[std::size_t(e - 1)]);
}

void show_stress_extreme_of_extremes(DialogObject& dialog, int, int)
{
    if (!is_set(loaded_flag))
        return;
    int s = 0;
    DLGFETCHINT(dialog, STRESS_EXTREME_COMBO, s, PROP_STATE);
    clear_value_rows(dialog);
    if (s == MAXIMUM_MAXIMORUM) {
        const int32_t f = list_attaining_elements(dialog, true);
        if (f == 0)
            return;
        const ElementExtremes& e = element_table[std::size_t(f - 1)];
        DLGSTORETEXT(dialog, MAX_STRESS_VALUE, number_text(e.max_stress), 1);
        DLGSTORETEXT(dialog, MAX_STRESS_TIMES, number_text(e.max_time_first), 1);
        DLGSTORETEXT(dialog, MAX_STRESS_TIMES, last_time_text(e.max_time_last, e.max_time_first, 14, 7), 2);
    } else if (s == MINIMUM_MINIMORUM) {
        const int32_t f = list_attaining_elements(dialog, false);
        if (f == 0)
            return;
        const ElementExtremes& e = element_table[std::size_t(f - 1)];
        DLGSTORETEXT(dialog, MIN_STRESS_VALUE, number_text(e.min_stress), 1);
        DLGSTORETEXT(dialog, MIN_STRESS_TIMES, number_text(e.min_time_first, 15, 5), 1);
        DLGSTORETEXT(dialog, MIN_STRESS_TIMES, last_time_text(e.min_time_last, e.min_time_first, 15, 5), 2);
    }
}
