#include "platform/gui/file_chooser.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "platform/gui/chooser_columns.h"
#include "platform/gui/local_wait.h"

namespace {

// The directory of the chosen path must exist; the file itself need not.
// A typed path into a missing directory keeps the user in the dialog.
// It opens with its list's columns wide enough for the files shown.
class PathMustExistDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void showEvent(QShowEvent* event) override
    {
        QFileDialog::showEvent(event);
        if (!columns_fitted_) {
            columns_fitted_ = true;
            fit_chooser_columns(*this, directory().absolutePath());
        }
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo info(files.first());
            if (!info.isDir() && !QFileInfo(info.absolutePath()).isDir())
                return;
        }
        QFileDialog::accept();
    }

private:
    bool columns_fitted_ = false;
};

QString name_filter(const FileFilter& filter)
{
    // "*.*" means every file, also one without a dot in its name.
    QString pattern = QString::fromStdString(filter.pattern);
    if (pattern == QStringLiteral("*.*"))
        pattern = QStringLiteral("*");
    return QString::fromStdString(filter.description) + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

// A relative initial directory is taken from the current directory; one that
// does not exist gives the current directory itself.
QString start_directory(const std::string& initial)
{
    const QString current = QDir::currentPath();
    if (initial.empty())
        return current;
    const QString resolved = QDir::cleanPath(QDir(current).absoluteFilePath(QFile::decodeName(initial.c_str())));
    return QFileInfo(resolved).isDir() ? resolved : current;
}

void fill_dialog(QFileDialog& dialog, const FileChooserRequest& request, WorkingFileTypes& types)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&types);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setWindowTitle(QString::fromStdString(request.title));
    // A save chooser says Save, but like the open chooser it takes an
    // existing file without asking about replacing it.
    dialog.setAcceptMode(request.purpose == FileChooserPurpose::save ? QFileDialog::AcceptSave
                                                                     : QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FileFilter& filter : request.filters)
        filters << name_filter(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = request.filter_index >= 1 && request.filter_index <= filters.size() ? request.filter_index : 1;
        dialog.selectNameFilter(filters.at(index - 1));
    }
    QString suffix = QString::fromStdString(request.default_extension);
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    dialog.setDirectory(start_directory(request.initial_directory));
    if (!request.proposed_name.empty())
        dialog.selectFile(QFile::decodeName(request.proposed_name.c_str()));
}

}  // namespace

bool qt_choose_file(const FileChooserRequest& request, std::string& chosen)
{
    WorkingFileTypes types;  // outlives the dialog that uses it
    PathMustExistDialog dialog(request.owner);
    fill_dialog(dialog, request, types);
    if (!show_and_wait(dialog, request.owner != nullptr) || dialog.result() != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    chosen = QFile::encodeName(QFileInfo(files.first()).absoluteFilePath()).toStdString();
    return true;
}
