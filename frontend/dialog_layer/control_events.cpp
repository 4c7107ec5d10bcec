// User events on controls, turned into handler calls with their reasons.
#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>

#include "frontend/dialog_layer/dialog_widgets.h"
#include "frontend/dialog_layer/layer_internal.h"
#include "frontend/dialog_layer/list_box.h"

namespace {

// The control, when the event may reach a handler: not during the layer's
// own writes, and only while the object still owns this window.
ControlState* live_control(DialogObject* dialog, DialogWindow* window, int id)
{
    if (layer_is_writing() || painting_only() || dialog->window != window)
        return nullptr;
    return find_control(*dialog, id);
}

void on_selection_changed(DialogObject* d, DialogWindow* w, int id)
{
    if (ControlState* c = live_control(d, w, id))
        call_handler(*d, c->handler, id, REASON_SELECTION_CHANGED);
}

void on_double_click(DialogObject* d, DialogWindow* w, int id)
{
    if (ControlState* c = live_control(d, w, id))
        call_handler(*d, c->second_handler, id, REASON_DOUBLE_CLICK);
}

// The classic list box reports every mouse click on an item, a click on the
// item already selected too; Qt's selection does not change then and sends
// nothing. This watch tells such a press from one that changed the selection
// (whose handler call has already gone out while Qt handled the press).
class ListClickWatch : public QObject {
public:
    explicit ListClickWatch(QAbstractItemView* list) : QObject(list), list_(list)
    {
        list->viewport()->installEventFilter(this);
    }

    void heard_selection_change() { ++changes_; }

    // After Qt has handled a press on `index`: true when it was a left-button
    // press on a selected item that changed no selection.
    bool press_left_selection_as_it_was(const QModelIndex& index) const
    {
        return left_press_ && changes_ == changes_at_press_ && index.isValid() &&
               list_->selectionModel()->isSelected(index);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            left_press_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            changes_at_press_ = changes_;
        }
        return false;
    }

private:
    QAbstractItemView* list_;
    unsigned changes_ = 0;
    unsigned changes_at_press_ = 0;
    bool left_press_ = false;
};

void connect_list_events(DialogObject* d, DialogWindow* w, int id, ListBox* list)
{
    auto* watch = new ListClickWatch(list);
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list, [d, w, id, watch] {
        watch->heard_selection_change();
        on_selection_changed(d, w, id);
    });
    QObject::connect(list, &QAbstractItemView::pressed, list, [d, w, id, watch](const QModelIndex& index) {
        if (watch->press_left_selection_as_it_was(index))
            on_selection_changed(d, w, id);
    });
    QObject::connect(list, &QAbstractItemView::doubleClicked, list,
                     [d, w, id] { on_double_click(d, w, id); });
}

// First the tab being left (CHANGING, its page hidden), then the new tab
// (its page shown, then CHANGED), so the handler sees the new page.
void on_tab_changed(DialogObject* d, DialogWindow* w, int id, TabControl* tabs, int index)
{
    ControlState* c = live_control(d, w, id);
    if (!c || index == tabs->current)
        return;
    const int left = tabs->current;
    c->selected = left + 1;
    call_handler(*d, c->second_handler, id, REASON_SELECTION_CHANGING);
    if (!(c = live_control(d, w, id)))
        return;
    hide_page_of_tab(*tabs, *c, left);
    tabs->current = tabs->bar->currentIndex();
    c->selected = tabs->current + 1;
    show_selected_page(*tabs, *c);
    call_handler(*d, c->handler, id, REASON_SELECTION_CHANGED);
}

}  // namespace

void connect_control_events(DialogObject& dialog, ControlState& c)
{
    DialogObject* d = &dialog;
    DialogWindow* w = dialog.window;
    const int id = c.id;
    QWidget* widget = c.widget;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QObject::connect(button, &QAbstractButton::clicked, button, [d, w, id] {
            if (live_control(d, w, id))
                deliver_click(*d, id);
        });
    } else if (auto* list = qobject_cast<ListBox*>(widget)) {
        connect_list_events(d, w, id, list);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QObject::connect(combo, &QComboBox::activated, combo,
                         [d, w, id] { on_selection_changed(d, w, id); });
    } else if (auto* tabs = dynamic_cast<TabControl*>(widget)) {
        QObject::connect(tabs->bar, &QTabBar::currentChanged, tabs,
                         [d, w, id, tabs](int index) { on_tab_changed(d, w, id, tabs, index); });
    }
}
