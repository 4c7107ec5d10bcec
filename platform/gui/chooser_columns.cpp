#include "platform/gui/chooser_columns.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <array>

namespace {

struct KnownFile {
    const char* name;
    const char* type;
};

// What the solver leaves in a working directory.
constexpr std::array<KnownFile, 6> known_files = {{
    {"comdin.dat", "Control file"},
    {"nei.unf", "Node incidences"},
    {"u01.unf", "Displacement results"},
    {"elem0.unf", "Element end nodes"},
    {"el.unf", "Element results"},
    {"p.unf", "Load amplitudes"},
}};

// Any other file ending in .dat: a problem title, a report, language.dat.
constexpr const char* data_file_type = "Data file";

// The columns of QFileDialog's detail list.
enum { name_column, size_column, type_column, date_column, column_count };

// Enough entries to size the columns by; a huge directory is not read whole.
constexpr int entries_looked_at = 500;

// Room a view item takes besides its text: margins, the focus frame, and
// the icon in the name column.
int item_padding(const QTreeView& view, int column)
{
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    const int slack = view.fontMetrics().horizontalAdvance(QLatin1Char('0')) * 2;
    if (column != name_column)
        return margin + slack;
    const int icon = view.iconSize().isValid() ? view.iconSize().width()
                                               : view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    // The tree's indentation of top-level rows and the icon's own spacing.
    return margin + slack + icon + 4 + view.indentation();
}

// The widest texts the size and date columns can show: Qt writes sizes and
// times with the system locale.
int widest_size_text(const QFontMetrics& metrics)
{
    const QLocale locale = QLocale::system();
    int widest = 0;
    // The longest of each unit: three digits before the point, two after.
    for (qint64 bytes : {qint64(999), (qint64(1023) << 10) + 1013, (qint64(1023) << 20) + 1037000,
                         (qint64(1023) << 30) + 1062000000})
        widest = std::max(widest, metrics.horizontalAdvance(locale.formattedDataSize(bytes)));
    return widest;
}

int widest_date_text(const QFontMetrics& metrics)
{
    const QLocale locale = QLocale::system();
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        const QDateTime when(QDate(2000, month, 28), QTime(23, 58, 58));
        widest = std::max(widest, metrics.horizontalAdvance(locale.toString(when, QLocale::ShortFormat)));
    }
    return widest;
}

// The widest name and type among the directory's entries.
// Entries come in the directory's own order, unsorted, and the reading
// stops at the cap.
void widest_entries(const QString& directory, const QFontMetrics& metrics, const WorkingFileTypes& types,
                    int& name, int& type)
{
    QDirIterator entries(directory, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (int looked_at = 0; looked_at < entries_looked_at && entries.hasNext(); ++looked_at) {
        const QFileInfo info = entries.nextFileInfo();
        name = std::max(name, metrics.horizontalAdvance(info.fileName()));
        type = std::max(type, metrics.horizontalAdvance(types.type(info)));
    }
}

}  // namespace

QString WorkingFileTypes::type(const QFileInfo& info) const
{
    if (info.isFile()) {
        const QString name = info.fileName();
        for (const KnownFile& known : known_files)
            if (name == QLatin1String(known.name))
                return QString::fromLatin1(known.type);
        // The desktop guesses a .dat file's type from its content, and calls
        // a title or a report "C source code"; its name says more.
        if (name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
            return QString::fromLatin1(data_file_type);
    }
    return QFileIconProvider::type(info);
}

void fit_chooser_columns(QFileDialog& dialog, const QString& directory)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    const QFontMetrics metrics = view->fontMetrics();
    const WorkingFileTypes types;

    std::array<int, column_count> content{};
    // Room for a name of twenty characters in any directory the user goes on to.
    content[name_column] = metrics.averageCharWidth() * 20;
    for (const KnownFile& known : known_files)
        content[type_column] = std::max(content[type_column], metrics.horizontalAdvance(QLatin1String(known.type)));
    widest_entries(directory, metrics, types, content[name_column], content[type_column]);
    content[size_column] = widest_size_text(metrics);
    content[date_column] = widest_date_text(metrics);

    int total = 0;
    for (int column = 0; column < column_count && column < header->count(); ++column) {
        const int width = std::max(content[column] + item_padding(*view, column), header->sectionSizeHint(column));
        header->resizeSection(column, width);
        total += width;
    }
    // The dialog grows by what the list lacks, as far as the screen allows.
    const int needed = total + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth();
    const int lacking = needed - view->width();
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    int width = dialog.width() + std::max(lacking, 0);
    if (screen)
        width = std::min(width, screen->availableGeometry().width());
    dialog.resize(width, dialog.height());
}
