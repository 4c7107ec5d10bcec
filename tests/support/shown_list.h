// A list box of the dialog layer as the tests look at it: row by row, what
// its window shows (the view's model), which rows are selected and where
// they are drawn. The layer's list boxes are views over the dialog object's
// items, so the rows are reached through the view, not through items.
#pragma once

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QList>
#include <QListView>
#include <QObject>

#include <algorithm>
#include <map>

class ShownList : public QObject {
public:
    struct Row {
        const ShownList* list;
        int index;
        QString text() const { return list->view_->model()->index(index, 0).data().toString(); }
        bool isSelected() const
        {
            return list->view_->selectionModel()->isSelected(list->view_->model()->index(index, 0));
        }
    };

    // The list box behind a control's widget; none for any other widget.
    static ShownList* of(QWidget* widget)
    {
        auto* view = qobject_cast<QListView*>(widget);
        if (!view)
            return nullptr;
        for (QObject* child : view->children())
            if (auto* shown = dynamic_cast<ShownList*>(child))
                return shown;
        return new ShownList(view);
    }

    QListView* view() const { return view_; }
    QWidget* viewport() const { return view_->viewport(); }
    bool isVisible() const { return view_->isVisible(); }
    bool isEnabled() const { return view_->isEnabled(); }
    int count() const { return view_->model()->rowCount(); }
    Row* item(int index)
    {
        if (index < 0 || index >= count())
            return nullptr;
        return &rows_.try_emplace(index, Row{this, index}).first->second;
    }
    int row(const Row* r) const { return r ? r->index : -1; }
    int currentRow() const { return view_->currentIndex().isValid() ? view_->currentIndex().row() : -1; }
    QRect visualItemRect(const Row* r) const { return r ? view_->visualRect(index_of(r)) : QRect(); }
    void scrollToItem(const Row* r) const
    {
        if (r)
            view_->scrollTo(index_of(r));
    }
    QList<Row*> selectedItems()
    {
        QModelIndexList selected = view_->selectionModel()->selectedRows();
        std::sort(selected.begin(), selected.end());
        QList<Row*> rows;
        for (const QModelIndex& i : selected)
            rows.append(item(i.row()));
        return rows;
    }

private:
    explicit ShownList(QListView* view) : QObject(view), view_(view) {}
    QModelIndex index_of(const Row* r) const { return view_->model()->index(r->index, 0); }

    QListView* view_;
    std::map<int, Row> rows_;
};
