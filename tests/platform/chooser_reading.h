// Reading and answering the file chooser in tests, through the widgets the
// user sees: its name field and its accept button.
#pragma once

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>

#include <functional>
#include <string>

#include "tests/platform/gui_driver.h"

inline QLineEdit* name_field(QFileDialog* dialog)
{
    return dialog->findChild<QLineEdit*>("fileNameEdit");
}

// The text of the button that accepts the chooser, without its mnemonic.
inline std::string accept_button_text(QFileDialog* dialog)
{
    auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
    if (!box)
        return "no button box";
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return button->text().remove(QLatin1Char('&')).toStdString();
    return "no accept button";
}

// One GuiDriver step: when the chooser shows, check it, then act on it.
inline std::function<bool()> on_chooser(std::function<void(QFileDialog*)> act)
{
    return [act] {
        QFileDialog* dialog = visible_window<QFileDialog>();
        if (!dialog)
            return false;
        act(dialog);
        return true;
    };
}
