// A list box that shows the dialog object's own item texts. The texts live
// once, in the object; the view asks for a row's text only when it draws
// that row, so a list of a million items costs no widget, variant or string
// per row in the window.
#pragma once

#include <QAbstractListModel>
#include <QListView>

#include <vector>

#include "frontend/dialog_layer/item_text.h"

// The rows the window shows: their number is the one the layer last wrote;
// their texts are read from the object's items when drawn.
class ListRows : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The window shows `count` rows: the items, then empty rows.
    void show_items(const std::vector<ItemText>& items, int count);
    // The object gives up its items while the window stays: the rows keep
    // their texts in a copy of their own.
    void keep_own_copy();
    // The window is going: the rows no longer read the object.
    void forget_items();

private:
    const std::vector<ItemText>* items_ = nullptr;
    std::vector<ItemText> own_;
    int rows_ = 0;
};

class ListBox : public QListView {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent);

    ListRows* rows() const { return rows_; }
    int count() const { return rows_->rowCount(); }
    QModelIndex row_index(int row) const { return rows_->index(row, 0); }

private:
    ListRows* rows_;
};
