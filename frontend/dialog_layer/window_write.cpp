// Writing a control's values to its window. Signals are blocked while the
// layer writes, and the event slots ignore anything that slips through, so
// these writes never call a handler.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabBar>

#include "frontend/dialog_layer/dialog_widgets.h"
#include "frontend/dialog_layer/layer_internal.h"
#include "frontend/dialog_layer/list_box.h"

namespace {

int writing_depth = 0;

QStringList items_of(const ControlState& c)
{
    QStringList items;
    items.reserve(c.item_count);
    for (const ItemText& s : c.items)
        items.append(shown_item(s));
    while (items.size() < c.item_count)
        items.append(QString());
    return items;
}

// The rows read the object's items; a sorted list box holds its items in
// the order it shows them, as it would give them back when read. Items
// stored anew are a new list: it starts at its top, then scrolls as far as
// its selected row needs, never from where the old rows had been.
void write_list(ControlState& c, ListBox& list)
{
    if (!c.items_in_window) {
        if (c.layout->styles & STYLE_SORTED) {
            c.items.resize(static_cast<std::size_t>(c.item_count));  // empty items sort too
            std::stable_sort(c.items.begin(), c.items.end());
        }
        list.rows()->show_items(c.items, c.item_count);
        list.scrollToTop();
        c.items_in_window = true;
        fit_list_to_items(list, *c.layout, c.items, c.item_count);
    }
    QItemSelectionModel* selection = list.selectionModel();
    selection->clearSelection();
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    // One selected item at most: no list of the program allows more.
    const int first = c.numbers.empty() ? 0 : c.numbers[0];
    if (first >= 1 && first <= list.count()) {
        const QModelIndex row = list.row_index(first - 1);
        selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        list.scrollTo(row);
    }
}

void write_combo(ControlState& c, QComboBox& combo)
{
    if (!c.items_in_window) {
        combo.clear();
        combo.addItems(items_of(c));
        c.items_in_window = true;
        fit_to_text(combo, *c.layout);
    }
    const bool valid = c.selected >= 1 && c.selected <= combo.count();
    combo.setCurrentIndex(valid ? c.selected - 1 : -1);
}

void write_tabs(ControlState& c, TabControl& tabs)
{
    QSignalBlocker block(tabs.bar);
    const int count = c.item_count;
    while (tabs.bar->count() > count)
        tabs.bar->removeTab(tabs.bar->count() - 1);
    while (tabs.bar->count() < count)
        tabs.bar->addTab(QString());
    for (int i = 0; i < count; ++i)
        tabs.bar->setTabText(i, shown_item(c.items[static_cast<std::size_t>(i)]));
    if (tabs.current >= count || tabs.current < 0)
        tabs.current = tabs.bar->currentIndex();
    if (c.selected >= 1 && c.selected <= count && c.selected - 1 != tabs.current) {
        hide_page_of_tab(tabs, c, tabs.current);
        tabs.bar->setCurrentIndex(c.selected - 1);
        tabs.current = c.selected - 1;
    }
    show_selected_page(tabs, c);
}

void write_progress(ControlState& c, QProgressBar& bar)
{
    // An empty range would make the bar busy-animated; it shows empty instead.
    const int high = c.range_max > c.range_min ? c.range_max : c.range_min + 1;
    bar.setRange(c.range_min, high);
    bar.setValue(qBound(c.range_min, c.position, high));
    if (dialog_whose_handler_runs())
        paint_now(&bar);  // the bar moves during a long handler
}

}  // namespace

QString shown_caption(const std::string& text)
{
    QString shown = shown_text(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

namespace {

void write_widget(DialogObject& dialog, ControlState& c, QWidget* w)
{
    w->setEnabled(c.enabled);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(shown_caption(c.text));
        fit_to_text(*label, *c.layout);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setText(shown_caption(c.text));
        check->setChecked(c.ticked);
        fit_to_text(*check, *c.layout);
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        button->setText(shown_caption(c.text));
        fit_to_text(*button, *c.layout);
        if (c.id == 2 && dialog.window)
            dialog.window->set_close_enabled(c.enabled);
    } else if (auto* list = qobject_cast<ListBox*>(w))
        write_list(c, *list);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        write_combo(c, *combo);
    else if (auto* tabs = dynamic_cast<TabControl*>(w))
        write_tabs(c, *tabs);
    else if (auto* bar = qobject_cast<QProgressBar*>(w))
        write_progress(c, *bar);
}

DialogObject* page_of_tab(TabControl& tabs, const ControlState& c, int tab)
{
    if (tab < 0 || tab >= static_cast<int>(c.numbers.size()))
        return nullptr;
    const int page_id = c.numbers[static_cast<std::size_t>(tab)];
    for (QObject* child : tabs.children()) {
        auto* page = dynamic_cast<DialogWindow*>(child);
        if (page && page->object && page->object->template_id == page_id)
            return page->object;
    }
    return nullptr;  // a page whose window does not exist yet is passed over
}

}  // namespace

bool layer_is_writing()
{
    return writing_depth > 0;
}

void hide_page_of_tab(TabControl& tabs, const ControlState& c, int tab)
{
    if (DialogObject* page = page_of_tab(tabs, c, tab))
        page->window->hide();
}

void show_selected_page(TabControl& tabs, const ControlState& c)
{
    DialogObject* page = page_of_tab(tabs, c, tabs.current);
    if (!page)
        return;
    QWidget* w = dialog_window(*page);
    if (!w->isHidden())
        return;
    w->setGeometry(tabs.display_area());
    w->raise();
    w->show();
}

void write_control(DialogObject& dialog, ControlState& c)
{
    c.pending = false;
    if (!c.widget)
        return;
    ++writing_depth;
    {
        QSignalBlocker block(c.widget);
        write_widget(dialog, c, c.widget);
    }
    --writing_depth;
}
