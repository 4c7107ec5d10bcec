// Reading a control's state from its window into the object, so that a
// store keeps what the user changed (a selection, a tick).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>
#include <QTabBar>

#include "frontend/dialog_layer/dialog_widgets.h"
#include "frontend/dialog_layer/layer_internal.h"
#include "frontend/dialog_layer/list_box.h"

namespace {

std::string text_of(const QString& s)
{
    return s.toStdString();
}

// A caption keeps the text as stored while the window still shows it, so a
// CR-broken text fetches back with its CRs.
void read_caption(std::string& text, const QString& shown)
{
    if (shown != shown_caption(text))
        text = text_of(shown);
}

// The rows show the object's own items, so only the selection is read.
void read_list(ControlState& c, ListBox& list)
{
    QModelIndexList selected = list.selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end());
    c.numbers.clear();
    for (const QModelIndex& row : selected)
        if (row.row() < c.item_count)
            c.numbers.push_back(row.row() + 1);
}

void read_combo(ControlState& c, QComboBox& combo)
{
    const int count = combo.count();
    if (!c.items_in_window) {
        c.item_count = count;
        c.items.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            c.items[static_cast<std::size_t>(i)] = ItemText(text_of(combo.itemText(i)));
        c.items_in_window = true;
    }
    c.selected = combo.currentIndex() < 0 ? 1 : combo.currentIndex() + 1;
}

void read_tabs(ControlState& c, TabControl& tabs)
{
    const int count = tabs.bar->count();
    c.item_count = count;
    c.items.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        c.items[static_cast<std::size_t>(i)] = ItemText(text_of(tabs.bar->tabText(i)));
    c.numbers.resize(static_cast<std::size_t>(count), 0);
    c.selected = tabs.current < 0 ? 1 : tabs.current + 1;
}

}  // namespace

void read_control(ControlState& c)
{
    QWidget* w = c.widget;
    if (!w)
        return;
    c.enabled = !w->testAttribute(Qt::WA_ForceDisabled);
    if (auto* label = qobject_cast<QLabel*>(w))
        read_caption(c.text, label->text());
    else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        read_caption(c.text, check->text());
        c.ticked = check->isChecked();
    } else if (auto* button = qobject_cast<QPushButton*>(w))
        read_caption(c.text, button->text());
    else if (auto* list = qobject_cast<ListBox*>(w))
        read_list(c, *list);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        read_combo(c, *combo);
    else if (auto* tabs = dynamic_cast<TabControl*>(w))
        read_tabs(c, *tabs);
    // A progress bar's range and position change only by stores: the object holds them.
}
