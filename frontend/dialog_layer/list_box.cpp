// The list box's rows, read from the dialog object on demand.
#include "frontend/dialog_layer/list_box.h"

#include "frontend/dialog_layer/layer_internal.h"

int ListRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

QVariant ListRows::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !items_ || index.row() < 0)
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    // Rows past the object's items are empty.
    return row < items_->size() ? shown_item((*items_)[row]) : QString();
}

// Holds a pointer to the caller's vector, not a copy, so that vector must outlive the rows unless
// keep_own_copy or forget_items runs first. Any earlier own copy is released.
void ListRows::show_items(const std::vector<ItemText>& items, int count)
{
    beginResetModel();
    items_ = &items;
    own_.clear();
    own_.shrink_to_fit();
    rows_ = count;
    endResetModel();
}

// Copies only the first min(items, rows) texts, since later rows draw empty anyway: 5 items shown
// as 3 rows copy 3. A list already on its own copy keeps it.
void ListRows::keep_own_copy()
{
    if (!items_ || items_ == &own_)
        return;
    const auto n = std::min(items_->size(), static_cast<std::size_t>(rows_));
    own_.assign(items_->begin(), items_->begin() + static_cast<std::ptrdiff_t>(n));
    items_ = &own_;
}

// A list already reading its own copy keeps it; otherwise later data calls return nothing.
void ListRows::forget_items()
{
    if (items_ != &own_)
        items_ = nullptr;
}

// The model is a Qt child of the view, which deletes it.
ListBox::ListBox(QWidget* parent) : QListView(parent), rows_(new ListRows(this))
{
    setModel(rows_);
}

namespace {

template <typename Each>
void for_each_list_box(DialogObject& dialog, Each each)
{
    for (ControlState& c : dialog.controls)
        if (auto* list = qobject_cast<ListBox*>(c.widget))
            each(*list->rows());
}

}  // namespace

void list_rows_keep_copies(DialogObject& dialog)
{
    for_each_list_box(dialog, [](ListRows& rows) { rows.keep_own_copy(); });
}

void list_rows_forget_object(DialogObject& dialog)
{
    for_each_list_box(dialog, [](ListRows& rows) { rows.forget_items(); });
}
