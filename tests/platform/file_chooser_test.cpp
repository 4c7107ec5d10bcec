// Qt's own file dialog as the program's open-file chooser.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include "platform/files.h"
#include "platform/gui/platform_calls.h"
#include "tests/platform/chooser_reading.h"
#include "tests/support/temp_pattern.h"

namespace fs = std::filesystem;

namespace {

// Each test starts in a fresh temporary tree: an empty "start" as the working directory and a
// "case 2" holding one existing file, comdin.dat, so that relative, missing and existing paths all
// have known targets.
struct ChooserFixture : testing::Test {
    fs::path base;
    std::string previous_directory;

    void SetUp() override
    {
        // The pattern is kept in its own string because mkdtemp writes the generated name into the
        // buffer in place; data() gives the writable pointer that needs.
        std::string name_text = temp_pattern("file_chooser_test_");
        char* name = name_text.data();
        base = fs::path(::mkdtemp(name));
        fs::create_directories(base / "start");
        fs::create_directories(base / "case 2");
        std::ofstream(base / "case 2" / "comdin.dat") << "x";
        // The working directory is saved so TearDown can restore it before removing the tree,
        // leaving later tests in the directory they started in.
        previous_directory = current_directory();
        // Working from "start" makes "../work" resolve to base/work and gives the fallback
        // directory that a missing or empty initial directory ends up showing.
        change_directory((base / "start").string());
    }
    void TearDown() override
    {
        change_directory(previous_directory);
        fs::remove_all(base);
    }

    // The request most tests start from: three filters, an initial directory, a proposed name and
    // the default extension ".", which the test of a typed name shows adds nothing.
    static FileChooserRequest save_request(const std::string& directory)
    {
        FileChooserRequest request;
        request.title = "Select \"Save\" File";
        request.filters = {{"Dat Files", "*.dat"}, {"Text Files", "*.txt"}, {"All files", "*.*"}};
        request.initial_directory = directory;
        request.proposed_name = "save.dat";
        request.default_extension = ".";
        request.purpose = FileChooserPurpose::save;
        return request;
    }
};

}  // namespace

TEST_F(ChooserFixture, ShowsTitleFiltersDirectoryAndNameThenGivesTheFullPath)
{
    // The trailing slash is kept on purpose: the dialog's absolute path, checked below, has none,
    // so the chooser must accept a directory given with one.
    const std::string directory = (base / "case 2").string() + "/";
    GuiDriver driver({on_chooser([&](QFileDialog* dialog) {
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->windowTitle(), QString("Select \"Save\" File"));
        // The "*.*" pattern of the request is expected to show as "(*)" in the dialog's filter
        // text.
        EXPECT_EQ(dialog->nameFilters(),
                  QStringList({"Dat Files (*.dat)", "Text Files (*.txt)", "All files (*)"}));
        EXPECT_EQ(dialog->selectedNameFilter(), QString("Dat Files (*.dat)"));
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), (base / "case 2").string());
        EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
        ASSERT_NE(name_field(dialog), nullptr);
        EXPECT_EQ(name_field(dialog)->text(), QString("save.dat"));
        QMetaObject::invokeMethod(dialog, "accept");
    })});
    // A value the chooser must overwrite, so the check below proves the full path was written
    // rather than left over.
    std::string chosen = "untouched";
    ASSERT_TRUE(choose_file(save_request(directory), chosen));
    EXPECT_EQ(chosen, (base / "case 2" / "save.dat").string()) << "a new file is accepted";
}

// For both save and open, picking a file that already exists must close the chooser without asking
// whether to overwrite it.
TEST_F(ChooserFixture, ExistingFileIsAcceptedWithoutQuestion)
{
    for (FileChooserPurpose purpose : {FileChooserPurpose::save, FileChooserPurpose::open}) {
        SCOPED_TRACE(purpose == FileChooserPurpose::save ? "save" : "open");
        FileChooserRequest request = save_request((base / "case 2").string());
        request.proposed_name = "comdin.dat";
        request.purpose = purpose;
        GuiDriver driver({
            on_chooser([](QFileDialog* dialog) { QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection); }),
            [] {
                // A question is recorded as a failure, and then answered Yes so the dialog can
                // still close and the loop goes on.
                if (QMessageBox* question = visible_window<QMessageBox>()) {
                    ADD_FAILURE() << "asked: " << question->text().toStdString();
                    question->button(QMessageBox::Yes)->click();
                }
                return visible_window<QFileDialog>() == nullptr;
            },
        });
        std::string chosen;
        ASSERT_TRUE(choose_file(request, chosen));
        EXPECT_EQ(chosen, (base / "case 2" / "comdin.dat").string());
        // The second step ends only once no chooser is visible; waiting here lets its last ticks
        // run after choose_file has returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return driver.finished(); }));
    }
}

// The button reads what the chooser is for, also after the user has
// moved to another directory; Enter in the name field presses it.
TEST_F(ChooserFixture, AcceptButtonSaysSaveOrOpen)
{
    struct Case {
        FileChooserPurpose purpose;
        std::string button;
    };
    const Case cases[] = {{FileChooserPurpose::save, "Save"}, {FileChooserPurpose::open, "Open"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        FileChooserRequest request = save_request((base / "start").string());
        request.purpose = c.purpose;
        GuiDriver driver({
            on_chooser([&](QFileDialog* dialog) {
                EXPECT_EQ(accept_button_text(dialog), c.button);
                dialog->setDirectory(QString::fromStdString((base / "case 2").string()));
                name_field(dialog)->setText("report.dat");
            }),
            on_chooser([&](QFileDialog* dialog) {
                EXPECT_EQ(accept_button_text(dialog), c.button);
                // Enter in the name field must accept the dialog, giving "report.dat" joined with
                // the directory the user moved to.
                QTest::keyClick(name_field(dialog), Qt::Key_Return);
            }),
        });
        std::string chosen;
        ASSERT_TRUE(choose_file(request, chosen));
        EXPECT_EQ(chosen, (base / "case 2" / "report.dat").string());
    }
}

TEST_F(ChooserFixture, CancelLeavesTheResultUntouched)
{
    // Rejecting must return false and leave the caller's string as it was.
    GuiDriver driver({on_chooser([](QFileDialog* dialog) { dialog->reject(); })});
    std::string chosen = "save.dat";
    EXPECT_FALSE(choose_file(save_request((base / "case 2").string()), chosen));
    EXPECT_EQ(chosen, "save.dat");
}

TEST_F(ChooserFixture, InitialDirectoryRelativeMissingAndChosenFilter)
{
    fs::create_directories(base / "work");
    struct Case {
        std::string initial;
        int filter_index;
        fs::path shown;
        QString filter;
    };
    // filter_index counts from 1: index 1 selects the first filter, 3 the last. Relative paths
    // resolve against the working directory, and a missing or empty one falls back to it, e.g.
    // "../no such dir" shows base/start.
    const Case cases[] = {
        {"../work", 1, base / "work", "Dat Files (*.dat)"},
        {"../no such dir", 2, base / "start", "Text Files (*.txt)"},
        {"", 3, base / "start", "All files (*)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        FileChooserRequest request = save_request(c.initial);
        request.filter_index = c.filter_index;
        GuiDriver driver({on_chooser([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->directory().absolutePath().toStdString(), c.shown.string());
            EXPECT_EQ(dialog->selectedNameFilter(), c.filter);
            dialog->reject();
        })});
        std::string chosen;
        // The result is ignored because each step rejects; the point is what the dialog showed.
        choose_file(request, chosen);
        EXPECT_TRUE(driver.finished());
    }
}

// Accepting a path into a directory that does not exist must keep the dialog open; the second step
// can only run if it stayed visible.
TEST_F(ChooserFixture, TypedPathIntoMissingDirectoryKeepsTheUserInTheDialog)
{
    bool stayed = false;
    GuiDriver driver({
        on_chooser([&](QFileDialog* dialog) {
            name_field(dialog)->setText(QString::fromStdString((base / "missing" / "save.dat").string()));
            QMetaObject::invokeMethod(dialog, "accept");
        }),
        on_chooser([&](QFileDialog* dialog) {
            stayed = true;
            name_field(dialog)->setText("report");
            QMetaObject::invokeMethod(dialog, "accept");
        }),
    });
    std::string chosen;
    // The second name, "report", is resolved against the dialog's current directory, "case 2".
    ASSERT_TRUE(choose_file(save_request((base / "case 2").string()), chosen));
    EXPECT_TRUE(stayed);
    // The default extension "." adds nothing to a typed name without one.
    EXPECT_EQ(chosen, (base / "case 2" / "report").string());
}

// The chooser opens on a working directory with every column whole: each
// column at least as wide as its header and its widest entry, all four in
// view without scrolling, the dialog within the screen. The solver's files
// are named by what they are.
TEST_F(ChooserFixture, OpensWithNameSizeTypeAndDateWhole)
{
    const fs::path work = base / "Case1";
    fs::create_directories(work);
    // The sizes span three bytes to eight digits, so the Size column has values of very different
    // widths to hold.
    const std::pair<const char*, std::size_t> files[] = {
        {"comdin.dat", 1200}, {"nei.unf", 4800}, {"u01.unf", 2345678}, {"elem0.unf", 320},
        {"el.unf", 12345678}, {"p.unf", 234}, {"save.dat", 98765},
    };
    for (const auto& [name, bytes] : files)
        std::ofstream(work / name, std::ios::binary) << std::string(bytes, 'x');
    // Its comment line makes the desktop's content guess take it for C.
    std::ofstream(work / "title.dat") << "// problem title\nFour-storey frame\n";
    // Types are expected by file name rather than by extension: comdin.dat is a control file while
    // save.dat and title.dat are plain data files.
    const std::pair<const char*, const char*> types[] = {
        {"comdin.dat", "Control file"}, {"nei.unf", "Node incidences"}, {"u01.unf", "Displacement results"},
        {"elem0.unf", "Element end nodes"}, {"el.unf", "Element results"}, {"p.unf", "Load amplitudes"},
        {"title.dat", "Data file"}, {"save.dat", "Data file"},
    };
    FileChooserRequest request = save_request(work.string());
    request.filters = {{"All files", "*.*"}};
    GuiDriver driver({on_chooser([&](QFileDialog* dialog) {
        auto* view = dialog->findChild<QTreeView*>("treeView");
        if (!view || !view->isVisible())
            return;
        auto* model = qobject_cast<QFileSystemModel*>(view->model());
        ASSERT_NE(model, nullptr);
        // The directory is read, and the types found, on a thread of the dialog's own.
        const QModelIndex comdin = model->index(QString::fromStdString((work / "comdin.dat").string()), 2);
        // Eight rows are the seven sized files plus title.dat; the wait gives the dialog's thread
        // up to five seconds to list them and fill in comdin.dat's type.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return model->rowCount(view->rootIndex()) == 8 && model->data(comdin).toString() == "Control file";
        }, 5000));
        for (const auto& [name, type] : types)
            EXPECT_EQ(model->data(model->index(QString::fromStdString((work / name).string()), 2))
                          .toString()
                          .toStdString(),
                      type);
        QHeaderView* header = view->header();
        ASSERT_GE(header->count(), 4);
        // Columns 0 to 3 are name, size, type and date; each must be shown and at least as wide as
        // both its content hint and its header hint.
        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE(model->headerData(column, Qt::Horizontal).toString().toStdString());
            EXPECT_FALSE(header->isSectionHidden(column));
            EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column)) << "the widest entry shows whole";
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "the header shows whole";
        }
        // The last column's hinted right edge must fall inside the viewport, and the horizontal
        // scroll bar must have no range left.
        EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSizeHint(3), view->viewport()->width())
            << "all four columns in view";
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(dialog->width(), available.width());
        EXPECT_LE(dialog->height(), available.height());
        dialog->reject();
    })});
    std::string chosen;
    // The step rejects, so the chooser returns false once the checks are done.
    EXPECT_FALSE(choose_file(request, chosen));
    EXPECT_TRUE(driver.finished());
}
