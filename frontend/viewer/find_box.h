// The Find box, as Notepad has it: the text to find, "Match case", the
// direction Up or Down, and "Find Next". It stays open beside the viewer.
#pragma once

#include <QDialog>

#include <functional>

#include "frontend/viewer/text_find.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FindBox : public QDialog {
public:
    // find_next runs on "Find Next" (and Enter) with what the box holds.
    FindBox(QWidget* owner, std::function<void(const FindRequest&)> find_next);

    FindRequest request() const;
    QLineEdit* text_field = nullptr;
    QCheckBox* match_case = nullptr;
    QRadioButton* up = nullptr;
    QRadioButton* down = nullptr;
    QPushButton* find_next = nullptr;
};
