#include "frontend/viewer/find_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QGroupBox* direction_group(FindBox& box)
{
    auto* group = new QGroupBox(QStringLiteral("Direction"), &box);
    auto* row = new QHBoxLayout(group);
    box.up = new QRadioButton(QStringLiteral("&Up"), group);
    box.down = new QRadioButton(QStringLiteral("&Down"), group);
    box.down->setChecked(true);
    row->addWidget(box.up);
    row->addWidget(box.down);
    return group;
}

}  // namespace

// A dialog with a close button and no others: it neither minimizes nor
// maximizes, and asks no context help.
FindBox::FindBox(QWidget* owner, std::function<void(const FindRequest&)> on_find)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Find"));
    auto* grid = new QGridLayout(this);
    // Of one size, as Notepad's: a window manager that draws buttons by
    // what a window can do then offers no maximize.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    text_field = new QLineEdit(this);
    label->setBuddy(text_field);
    match_case = new QCheckBox(QStringLiteral("Match &case"), this);
    find_next = new QPushButton(QStringLiteral("&Find Next"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    find_next->setDefault(true);
    find_next->setEnabled(false);
    grid->addWidget(label, 0, 0);
    grid->addWidget(text_field, 0, 1, 1, 2);
    grid->addWidget(find_next, 0, 3);
    grid->addWidget(match_case, 1, 0, 1, 2, Qt::AlignBottom);
    grid->addWidget(direction_group(*this), 1, 2);
    grid->addWidget(cancel, 1, 3, Qt::AlignTop);
    connect(text_field, &QLineEdit::textChanged, find_next, [this](const QString& t) { find_next->setEnabled(!t.isEmpty()); });
    connect(find_next, &QPushButton::clicked, this, [this, on_find] { on_find(request()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

FindRequest FindBox::request() const
{
    return {text_field->text(), match_case->isChecked(), down->isChecked()};
}
