// The values each control class holds and which index reaches which value.
// Nothing here touches a window.
#include "frontend/dialog_layer/layer_internal.h"

namespace {

// change_text cuts list and drop-down item texts to this many bytes, but leaves tab texts whole.
constexpr std::size_t max_item_length = 256;
// clamp_range holds both progress range ends within 0..max_range_value, so -5 becomes 0 and 70000
// becomes 65535.
constexpr int max_range_value = 65535;

// Strips only spaces, and only at the end: "ab  " becomes "ab", "  ab" stays as it is, and an
// all-space text becomes "".
std::string without_trailing_blanks(std::string_view text)
{
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return std::string(text.substr(0, n));
}

bool has_items(ControlKind k)
{
    return k == ControlKind::ListBox || k == ControlKind::DropDownList ||
           k == ControlKind::TabControl;
}

bool has_caption(ControlKind k)
{
    return k == ControlKind::Static || k == ControlKind::PushButton || k == ControlKind::CheckBox;
}

int count_of(const ControlState& c)
{
    return c.item_count;
}

// Items are numbered from 1 to item_count, so with a count of 3 indices 1, 2 and 3 are items and 0
// or 4 are not.
bool is_item(const ControlState& c, int index)
{
    return index >= 1 && index <= count_of(c);
}

// A negative count is refused and leaves the control unchanged. A tab control gets exactly count
// texts and numbers at once, new numbers 0. Other kinds only record the count, so their items may
// stay shorter than item_count until texts arrive.
bool set_count(ControlState& c, int count)
{
    if (count < 0)
        return false;
    const auto n = static_cast<std::size_t>(count);
    c.item_count = count;
    if (c.kind == ControlKind::TabControl) {
        c.items.resize(n);
        c.numbers.resize(n, 0);
    } else {
        // The items that remain keep their texts; the added ones are empty
        // without being made, and a list filled item by item after the
        // count never moves its texts.
        if (c.items.size() > n)
            c.items.resize(n);
        else
            c.items.reserve(n);
        if (c.kind == ControlKind::ListBox)
            c.numbers.clear();  // selection cleared
        // A list cut from a million items to a few gives their room back.
        if (c.items.capacity() > 2 * n + 1024)
            c.items.shrink_to_fit();
        if (c.numbers.capacity() > 1024)
            c.numbers.shrink_to_fit();
    }
    // Every accepted count change clears items_in_window, as change_text does for each new item
    // text.
    c.items_in_window = false;
    return true;
}

int clamp_range(int v)
{
    return v < 0 ? 0 : (v > max_range_value ? max_range_value : v);
}

// The default index and PROP_POSITION set the position, and the range ends pass through
// clamp_range. Any other index is refused.
bool change_progress(ControlState& c, int value, int index)
{
    if (index == PROP_DEFAULT || index == PROP_POSITION)
        c.position = value;
    else if (index == PROP_RANGE_MIN)
        c.range_min = clamp_range(value);
    else if (index == PROP_RANGE_MAX)
        c.range_max = clamp_range(value);
    else
        return false;
    return true;
}

// The text of item n, or "" (all blanks) when there is none.
std::string item_text(const ControlState& c, int n)
{
    // Items can be shorter than item_count after set_count, so an item with no text yet reads as
    // empty: with a count of 5 and two texts, item 4 gives "".
    return is_item(c, n) && std::size_t(n) <= c.items.size() ? std::string(c.items[std::size_t(n - 1)].view()) : std::string();
}

std::string selected_text(const ControlState& c)
{
    // For a list box the first held number is read as the selected item's index. An empty numbers
    // vector, as set_count leaves it, gives an empty text.
    if (c.kind == ControlKind::ListBox)
        return c.numbers.empty() ? std::string() : item_text(c, c.numbers[0]);
    return item_text(c, c.selected);
}

}  // namespace

ControlState* find_control(DialogObject& dialog, int control_id)
{
    // Scans every control so that a second match is still seen after the first. An id matched once
    // returns that control, and an id not matched returns null.
    ControlState* found = nullptr;
    for (ControlState& c : dialog.controls) {
        if (c.id != control_id)
            continue;
        if (found)
            return nullptr;  // an id shared by several controls cannot be addressed
        found = &c;
    }
    return found;
}

void init_control(ControlState& c, const ControlTemplate& layout)
{
    // Resetting first keeps no value from an earlier use of c. The control keeps a pointer to
    // layout, so layout must outlive it.
    c = ControlState{};
    c.id = layout.id;
    c.kind = layout.kind;
    c.layout = &layout;
    c.text = without_trailing_blanks(layout.caption);
    if (c.kind == ControlKind::PushButton)
        c.handler = default_button_handler;
}

bool change_int(ControlState& c, int value, int index)
{
    switch (c.kind) {
    case ControlKind::ListBox:
        if (index == PROP_DEFAULT || index == PROP_ITEM_COUNT)
            return set_count(c, value);
        // A list box stores one number per item. numbers grows on demand with new slots 0, because
        // set_count empties it: setting item 3 on an empty vector gives {0, 0, value}.
        if (!is_item(c, index))
            return false;
        if (c.numbers.size() < std::size_t(index))
            c.numbers.resize(std::size_t(index), 0);
        c.numbers[static_cast<std::size_t>(index - 1)] = value;
        return true;
    case ControlKind::DropDownList:
        if (index == PROP_DEFAULT || index == PROP_ITEM_COUNT)
            return set_count(c, value);
        if (index != PROP_STATE)
            return false;
        c.selected = value;
        return true;
    case ControlKind::TabControl:
        if (index == PROP_DEFAULT || index == PROP_ITEM_COUNT)
            return set_count(c, value);
        if (index == PROP_STATE) {
            c.selected = value;
            return true;
        }
        if (!is_item(c, index))
            return false;
        // No resize is needed here, since set_count keeps a tab control's numbers exactly
        // item_count long.
        c.numbers[static_cast<std::size_t>(index - 1)] = value;
        return true;
    case ControlKind::ProgressBar:
        return change_progress(c, value, index);
    default:
        return false;
    }
}

bool change_flag(ControlState& c, bool value, int index)
{
    const bool check = c.kind == ControlKind::CheckBox;
    // For a check box the default index means its tick, and for every other kind it means enabled.
    // PROP_ENABLED means enabled for all kinds.
    if (index == PROP_ENABLED || (index == PROP_DEFAULT && !check))
        c.enabled = value;
    else if (check && (index == PROP_DEFAULT || index == PROP_STATE))
        c.ticked = value;
    else
        return false;
    return true;
}

bool change_text(ControlState& c, std::string_view text, int index)
{
    std::string t = without_trailing_blanks(text);
    if (has_caption(c.kind) && (index == PROP_DEFAULT || index == PROP_TEXT)) {
        c.text = std::move(t);
        return true;
    }
    if (!has_items(c.kind) || !is_item(c, index))
        return false;
    // A 300-byte list item keeps its first 256 bytes.
    if (c.kind != ControlKind::TabControl && t.size() > max_item_length)
        t.resize(max_item_length);
    const auto n = static_cast<std::size_t>(index);
    // Appending covers a list filled in order. Otherwise gaps are filled with empty texts, so
    // setting item 5 with two texts stored makes items 3 and 4 empty.
    if (c.items.size() + 1 == n)
        c.items.emplace_back(t);  // a list filled in order
    else {
        if (c.items.size() < n)
            c.items.resize(n);
        c.items[n - 1] = ItemText(t);
    }
    c.items_in_window = false;
    return true;
}

bool give_int(const ControlState& c, int& value, int index)
{
    const bool counted = c.kind == ControlKind::ListBox || c.kind == ControlKind::DropDownList ||
                         c.kind == ControlKind::TabControl;
    if (counted && (index == PROP_DEFAULT || index == PROP_ITEM_COUNT)) {
        value = count_of(c);
        return true;
    }
    // A list box answers every index from 1 up, beyond item_count too, giving 0 where no number is
    // held. A read at such an index never fails.
    if (c.kind == ControlKind::ListBox && index >= 1) {
        const bool held = is_item(c, index) && std::size_t(index) <= c.numbers.size();
        value = held ? c.numbers[static_cast<std::size_t>(index - 1)] : 0;
        return true;
    }
    if ((c.kind == ControlKind::DropDownList || c.kind == ControlKind::TabControl) &&
        index == PROP_STATE) {
        value = c.selected;
        return true;
    }
    if (c.kind == ControlKind::TabControl && is_item(c, index)) {
        value = c.numbers[static_cast<std::size_t>(index - 1)];
        return true;
    }
    if (c.kind != ControlKind::ProgressBar)
        return false;
    if (index == PROP_DEFAULT || index == PROP_POSITION)
        value = c.position;
    else if (index == PROP_RANGE_MIN)
        value = c.range_min;
    else if (index == PROP_RANGE_MAX)
        value = c.range_max;
    else
        return false;
    return true;
}

bool give_flag(const ControlState& c, bool& value, int index)
{
    const bool check = c.kind == ControlKind::CheckBox;
    if (index == PROP_ENABLED || (index == PROP_DEFAULT && !check))
        value = c.enabled;
    else if (check && (index == PROP_DEFAULT || index == PROP_STATE))
        value = c.ticked;
    else
        return false;
    return true;
}

bool give_text(const ControlState& c, std::string& text, int index)
{
    if (has_caption(c.kind) && (index == PROP_DEFAULT || index == PROP_TEXT)) {
        text = c.text;
        return true;
    }
    if (!has_items(c.kind))
        return false;
    // For kinds with items, the default index and PROP_STATE give the selected item's text. Any
    // other index must name an item.
    if (index == PROP_DEFAULT || index == PROP_STATE) {
        text = selected_text(c);
        return true;
    }
    if (!is_item(c, index))
        return false;
    text = item_text(c, index);
    return true;
}
