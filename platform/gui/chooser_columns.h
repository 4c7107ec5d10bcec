// The file chooser's list: the working directory's own files named by what
// they are, and columns wide enough that name, size, type and date show
// whole for the files of the directory it opens on.
#pragma once

#include <QFileIconProvider>

class QFileDialog;
class QString;

// The desktop's icons and types, except that the files a solver leaves in a
// working directory are named by what they hold, and any other file ending
// in .dat is a "Data file". type() runs on the
// dialog's file-information thread too; it reads nothing but its argument.
class WorkingFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override;
};

// Sets the columns of the chooser's detail list for the files of directory
// and widens the dialog to show them, within the screen's available area.
// Called when the dialog is shown, once its layout is in place.
void fit_chooser_columns(QFileDialog& dialog, const QString& directory);
