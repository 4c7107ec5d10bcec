// What the dialogs draw, read from the paint calls themselves. The main
// dialog and the three pages of the running program get the widest texts
// their controls take (seven-digit numbers, the widest number texts of each
// form, the time step of a small dt over a million steps, a 60-character
// title, 20-character units); each control is then painted into a recording
// device. Every text must be painted whole (no ellipsis), inside the part of
// the control that shows text, on no more lines than that part holds.
#include <QCheckBox>
#include <QListView>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QTextItem>

#include <algorithm>
#include <vector>

#include "frontend/page_texts.h"
#include "results/load_texts.h"
#include "results/number_text.h"
#include "tests/frontend/e2e_fixture.h"

namespace {

// ---- A paint device that records the texts drawn on it ----

struct Painted {
    QString text;
    QRectF box;  // from the line's top to its bottom, in device pixels
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<Painted> texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QRectF line(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.push_back({item.text(), painter()->deviceTransform().mapRect(line)});
    }
    // Everything else is drawn nowhere.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(QSize size, int dpi_x, int dpi_y) : size_(size), dpi_x_(dpi_x), dpi_y_(dpi_y) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / (10 * dpi_x_);
        case PdmHeightMM: return size_.height() * 254 / (10 * dpi_y_);
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX: return dpi_x_;
        case PdmDpiY:
        case PdmPhysicalDpiY: return dpi_y_;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize size_;
    int dpi_x_, dpi_y_;
};

// The texts painted by the control and its children, in the control's pixels,
// one entry per line: pieces drawn on the same baseline are joined left to right.
std::vector<Painted> painted_lines(QWidget* control)
{
    RecordingDevice device(control->size(), control->logicalDpiX(), control->logicalDpiY());
    control->render(&device);
    std::vector<Painted> pieces = device.engine.texts;
    std::sort(pieces.begin(), pieces.end(), [](const Painted& a, const Painted& b) {
        return a.box.top() != b.box.top() ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
    });
    std::vector<Painted> lines;
    for (const Painted& p : pieces) {
        if (!lines.empty() && qAbs(lines.back().box.top() - p.box.top()) < 0.5 &&
            qAbs(lines.back().box.right() - p.box.left()) < 1.0) {
            lines.back().text += p.text;
            lines.back().box = lines.back().box.united(p.box);
        } else {
            lines.push_back(p);
        }
    }
    return lines;
}

// The part of the control that its dialog shows: its ancestors cut it.
QRect shown_part(QWidget* control)
{
    QWidget* window = control->window();
    const QPoint origin = control->mapTo(window, QPoint(0, 0));
    QRect shown(origin, control->size());
    for (QWidget* w = control->parentWidget(); w && w != window; w = w->parentWidget())
        shown &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    shown &= window->rect();
    return shown.translated(-origin);
}

// Where the control shows its text: inside a static's frame, a list's rows,
// a drop-down's field, a check box or button.
QRect text_area(QWidget* control)
{
    QRect area = control->rect();
    if (auto* label = qobject_cast<QLabel*>(control))
        area = label->contentsRect();
    else if (auto* list = qobject_cast<QListView*>(control))
        area = list->viewport()->geometry();
    else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.subControls = QStyle::SC_All;
        area = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    }
    return area & shown_part(control);
}

constexpr double slack = 0.5;  // a glyph box's fraction of a pixel

bool fits_across(const QRectF& box, const QRect& area)
{
    return box.left() >= area.left() - slack && box.right() <= area.right() + 1 + slack;
}

bool fits_down(const QRectF& box, const QRect& area)
{
    return box.top() >= area.top() - slack && box.bottom() <= area.bottom() + 1 + slack;
}

std::string describe(const std::vector<Painted>& lines, const QRect& area)
{
    std::string s = "area " + std::to_string(area.left()) + ".." + std::to_string(area.right()) + " x " +
                    std::to_string(area.top()) + ".." + std::to_string(area.bottom()) + "; painted:";
    for (const Painted& p : lines)
        s += " [" + p.text.toStdString() + " " + std::to_string(p.box.left()) + ".." +
             std::to_string(p.box.right()) + " x " + std::to_string(p.box.top()) + ".." +
             std::to_string(p.box.bottom()) + "]";
    return s;
}

// Every expected line is painted once, whole, across and down inside the area.
void expect_lines_whole(QWidget* control, const std::vector<QString>& expected, const std::string& what)
{
    const std::vector<Painted> lines = painted_lines(control);
    const QRect area = text_area(control);
    ASSERT_EQ(lines.size(), expected.size()) << what << ": " << describe(lines, area);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i]) << what << ": " << describe(lines, area);
        EXPECT_TRUE(fits_across(lines[i].box, area)) << what << ": " << describe(lines, area);
        EXPECT_TRUE(fits_down(lines[i].box, area)) << what << ": " << describe(lines, area);
    }
}

// Every row a list paints is a whole item, inside the rows across; the rows
// that the box holds whole (all of them when it cannot scroll) also fit down.
void expect_rows_whole(QListView* list, const std::vector<std::string>& items, const std::string& what)
{
    const std::vector<Painted> lines = painted_lines(list);
    const QRect area = text_area(list);
    const int row = list->fontMetrics().height();
    const std::size_t held = std::min(items.size(), std::size_t(area.height() / row));
    ASSERT_GE(lines.size(), held) << what << ": " << describe(lines, area);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_LT(i, items.size()) << what;
        EXPECT_EQ(lines[i].text.toStdString(), items[i]) << what << ": " << describe(lines, area);
        EXPECT_TRUE(fits_across(lines[i].box, area)) << what << ": " << describe(lines, area);
        if (i < held) {
            EXPECT_TRUE(fits_down(lines[i].box, area)) << what << ": " << describe(lines, area);
        }
    }
    EXPECT_FALSE(lines.size() > held && list->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                 items.size() > held)
        << what << ": rows painted past a list that cannot scroll";
}

// ---- The widest texts ----

std::vector<std::string> numbers_from(int first, int count)
{
    std::vector<std::string> items;
    for (int n = first; n < first + count; ++n)
        items.push_back(whole_number_text(n));
    return items;
}

const std::string widest_number = number_text(-0.01234567f);       // -0.1234567E-01
const std::string large_number = number_text(12345670.0f);         // 0.1234567E+08
const std::string fixed_number = number_text(-123456.7f);          // -123456.7
const std::string short_negative = number_text(-0.01234567f, 15, 5);  // -0.12346E-01
const std::string small_time = number_text(0.03456789f);           // 0.3456789E-01
const std::string small_time_short = number_text(0.03456789f, 15, 5);  // 0.34568E-01
const std::string tiny_time = number_text(0.0001234567f);          // 0.1234567E-03
const std::string unit_20 = "kilonewtons/sq.metre";
const std::string title_60 = "FOUR-STOREY FRAME, SINE BASE EXCITATION, DAMPING 5 %, RUN 12";
const std::string mixed_title_60 = "Bridge deck 2x40 m, El Centro 1940 NS, 0.35 g, Rayleigh 5 %.";

struct ListCase {
    DialogObject* dialog;
    int tab;  // the tab that shows the page; 0 for the main dialog
    int id;
    std::vector<std::string> items;
};

struct TextCase {
    DialogObject* dialog;
    int tab;
    int id;
    std::string text;
};

std::vector<ListCase> list_cases()
{
    DialogObject* d = &displacement_page;
    DialogObject* s = &stress_page;
    DialogObject* r = &reaction_page;
    return {
        {d, 1, NODE_LIST, numbers_from(123451, 20)},
        {d, 1, NODE_LIST, numbers_from(9999991, 20)},
        {d, 1, EXTREME_NODES_LIST, numbers_from(123451, 20)},
        {d, 1, EXTREME_NODES_LIST, numbers_from(9999991, 20)},
        {d, 1, DISPLACEMENT_VALUES, {widest_number, large_number, fixed_number}},
        {d, 1, DISPLACEMENT_TIMES, {small_time, tiny_time, number_text(9999.999f)}},
        {s, 2, ELEMENT_LIST, numbers_from(123451, 20)},
        {s, 2, ELEMENT_LIST, numbers_from(9999991, 20)},
        {s, 2, EXTREME_ELEMENTS_LIST, numbers_from(123451, 20)},
        {s, 2, EXTREME_ELEMENTS_LIST, numbers_from(9999991, 20)},
        {s, 2, MAX_STRESS_VALUE, {widest_number}},
        {s, 2, MAX_STRESS_VALUE, {large_number}},
        {s, 2, MAX_STRESS_VALUE, {fixed_number}},
        {s, 2, MIN_STRESS_VALUE, {widest_number}},
        {s, 2, MIN_STRESS_VALUE, {large_number}},
        {s, 2, MIN_STRESS_VALUE, {fixed_number}},
        {s, 2, MAX_STRESS_TIMES, {small_time, tiny_time}},
        {s, 2, MIN_STRESS_TIMES, {small_time, tiny_time}},
        {s, 2, MIN_STRESS_TIMES, {small_time_short, "None"}},
        {r, 3, SUPPORT_LIST, numbers_from(123451, 20)},
        {r, 3, SUPPORT_LIST, numbers_from(9999991, 20)},
        {r, 3, REACTION_VALUES, {large_number, widest_number, fixed_number, short_negative}},
        {r, 3, REACTION_TIME, {small_time}},
        {r, 3, REACTION_TIME, {small_time_short}},
    };
}

std::vector<TextCase> text_cases()
{
    DialogObject* m = &main_dialog;
    DialogObject* d = &displacement_page;
    DialogObject* s = &stress_page;
    DialogObject* r = &reaction_page;
    return {
        {m, 0, PROBLEM_TITLE_TEXT, title_60},
        {m, 0, PROBLEM_TITLE_TEXT, mixed_title_60},
        {m, 0, TIME_STEP_TEXT, time_step_text(0.0001234567f, 1000000)},
        {m, 0, TIME_STEP_TEXT, time_step_text(123.4567f, 1000000)},
        {d, 1, DISPLACEMENT_UNIT_TEXT, unit_20},
        {d, 1, DISPLACEMENT_TIME_UNIT_TEXT, "sec"},
        {d, 1, VALUE_ROW_LABELS, "X\nY\nZ"},
        {d, 1, TIME_ROW_LABELS, "X\nY\nZ"},
        {s, 2, END_NODES_TEXT, "123455 - 123456"},
        {s, 2, END_NODES_TEXT, "9999998 - 9999999"},
        {s, 2, STRESS_UNIT_TEXT, unit_20},
        {s, 2, STRESS_TIME_UNIT_TEXT, "sec"},
        {r, 3, REACTION_UNIT_TEXT, unit_20},
        {r, 3, REACTION_TIME_UNIT_TEXT, "sec"},
        {r, 3, REACTION_ROW_LABELS, "| R |\nRX\nRY\nRZ"},
    };
}

void show_tab(int tab)
{
    if (tab > 0) {
        ASSERT_TRUE(DLGSTOREINT(main_dialog, RESULT_TABS, tab, PROP_STATE));
    }
}

std::string name_of(int id, int tab)
{
    return "control " + std::to_string(id) + " on tab " + std::to_string(tab);
}

void store_list(DialogObject& dialog, int id, const std::vector<std::string>& items)
{
    ASSERT_TRUE(DLGSTOREINT(dialog, id, int(items.size()), PROP_ITEM_COUNT));
    for (std::size_t n = 0; n < items.size(); ++n)
        ASSERT_TRUE(DLGSTORETEXT(dialog, id, items[n], int(n + 1)));
}

// A text's own lines: the program breaks some with a lone CR.
std::vector<QString> own_lines(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::vector<QString> lines;
    for (const QString& line : shown.split(QLatin1Char('\n')))
        lines.push_back(line);
    return lines;
}

using DrawnTexts = EndToEnd;

TEST_F(DrawnTexts, EveryListRowOfTheWidestNumbersIsPaintedWhole)
{
    run_program([&] {
        for (const ListCase& c : list_cases()) {
            show_tab(c.tab);
            store_list(*c.dialog, c.id, c.items);
            auto* list = list_of(*c.dialog, c.id);
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(list->isVisible()) << name_of(c.id, c.tab);
            expect_rows_whole(list->view(), c.items, name_of(c.id, c.tab) + " with " + c.items.front());
        }
    });
}

TEST_F(DrawnTexts, EveryStaticTextOfTheWidestValuesIsPaintedWholeOnItsOwnLines)
{
    run_program([&] {
        for (const TextCase& c : text_cases()) {
            show_tab(c.tab);
            ASSERT_TRUE(DLGSTORETEXT(*c.dialog, c.id, c.text));
            QWidget* w = control(*c.dialog, c.id);
            ASSERT_TRUE(w->isVisible()) << name_of(c.id, c.tab);
            expect_lines_whole(w, own_lines(c.text), name_of(c.id, c.tab) + " with " + c.text);
        }
    });
}

// A title or stress unit longer than its field is drawn as the whole text
// reads. The Windows-1252 texts' first 60 and 20 bytes would pass for UTF-8
// ("\u00e7", "\u00e9"); the lone bytes after them decide. The UTF-8 texts
// end before the letter their field's end would split.
TEST_F(DrawnTexts, TitleAndStressUnitLongerThanTheirFieldReadAsTheWholeText)
{
    struct Load {
        const char* what;
        std::string title;
        std::string force_unit;
        std::string area_unit;
        QString title_drawn;
        QString unit_drawn;
    };
    const std::string utf8_start = "Cadru cu patru niveluri, El Centro 1940 NS, 0.35 g, amortiz";
    const Load loads[] = {
        {"Windows-1252", "Fa\xc3\xa7" "ade panels, wind load case 3, modal damping 5 %, run 123 \xe9t\xe9",
         "t\xc3\xa9", "square metres, m\xb2",
         QString::fromUtf8("Fa\xc3\x83\xc2\xa7" "ade panels, wind load case 3, modal damping 5 %, run 123"),
         QString::fromUtf8("t\xc3\x83\xc2\xa9/square metres, m")},
        {"UTF-8", utf8_start + "\xc4\x83" "ri 5 %", "kN", "square metres, m\xc2\xb2",
         QString::fromStdString(utf8_start), "kN/square metres, m"},
    };
    ASSERT_EQ(utf8_start.size(), 59u);
    run_program([&] {
        for (const Load& l : loads) {
            SCOPED_TRACE(l.what);
            WorkdirModel m = chain_model(3, 2, 2);
            m.title = l.title;
            m.control.force_unit = l.force_unit;
            m.control.area_unit = l.area_unit;
            begin_and_pick(write_dir(std::string("Case_") + l.what, m));
            show_tab(0);
            expect_lines_whole(control(main_dialog, PROBLEM_TITLE_TEXT), {l.title_drawn}, "the title");
            show_tab(2);
            expect_lines_whole(control(stress_page, STRESS_UNIT_TEXT), {l.unit_drawn}, "the stress unit");
        }
    });
}

// The one text that can outgrow any box: a path breaks after a "/" onto the
// lines its box has, each line whole, and the whole path is the tool tip.
TEST_F(DrawnTexts, WorkingDirectoryBreaksAfterASlashAndKeepsThePathAsToolTip)
{
    const std::string path =
        "/home/engineer/projects/bridge-deck-over-the-river-2026/time-history-analyses/El-Centro/Case12/";
    run_program([&] {
        ASSERT_TRUE(DLGSTORETEXT(main_dialog, WORKING_DIRECTORY_TEXT, path));
        QWidget* w = control(main_dialog, WORKING_DIRECTORY_TEXT);
        const std::vector<Painted> lines = painted_lines(w);
        const QRect area = text_area(w);
        ASSERT_GE(lines.size(), 2u) << describe(lines, area);
        QString joined;
        for (const Painted& line : lines) {
            EXPECT_TRUE(line.text.endsWith('/') || &line == &lines.back()) << describe(lines, area);
            EXPECT_TRUE(fits_across(line.box, area)) << describe(lines, area);
            EXPECT_TRUE(fits_down(line.box, area)) << describe(lines, area);
            joined += line.text;
        }
        EXPECT_EQ(joined.toStdString(), path);
        EXPECT_EQ(w->toolTip().toStdString(), path);
        EXPECT_EQ(object_text(main_dialog, WORKING_DIRECTORY_TEXT), path);
    });
}

// Working directories of every length. One that its two lines hold shows
// whole, broken after a "/"; a longer one shows its start and its end, "…"
// for what is left out, the last folder and its parent always among the
// end, broken at a "/" where it has one. The box never widens past the
// Problem Title box below it; the whole path is the tool tip.
std::string path_of_length(std::size_t length)
{
    std::string path = "/home/engineer/projects";
    for (int n = 1; path.size() + 14 + 7 + 24 <= length; ++n)
        path += "/dir_number_" + std::to_string(n);
    const std::string filler = "time-history-analyses-of-the-bridge-deck";
    path += "/" + filler.substr(0, length - path.size() - 8) + "/Case1/";
    return path;
}

// "/parent/last/" of a path that ends with "/".
QString last_two_folders(const QString& path)
{
    const qsizetype last = path.lastIndexOf('/', -2);
    return path.mid(path.lastIndexOf('/', last - 1));
}

TEST_F(DrawnTexts, WorkingDirectoryShowsItsStartAndItsEndWhereItsLinesCannotHoldIt)
{
    const std::string long_folder(90, 'q');
    const std::string no_slash = std::string(120, 'a') + std::string(120, 'z');
    struct PathCase {
        const char* what;
        std::string path;
        bool whole;
        std::string end;  // what the end shown finishes with where the path does not show
                          // whole; the last folder and its parent when not given
    };
    const PathCase cases[] = {
        {"short", "/tmp/Case1/", true, ""},
        {"two lines",
         "/home/engineer/projects/bridge-deck-over-the-river-2026/time-history-analyses/El-Centro/Case12/",
         true, ""},
        {"240 characters", path_of_length(240), false, ""},
        {"a long last folder", "/home/engineer/projects/analyses/" + long_folder + "/", false, ""},
        {"no slash", no_slash, false, std::string(20, 'z')},
    };
    ASSERT_EQ(cases[2].path.size(), 240u);
    run_program([&] {
        QWidget* title = control(main_dialog, PROBLEM_TITLE_TEXT);
        for (const PathCase& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_TRUE(DLGSTORETEXT(main_dialog, WORKING_DIRECTORY_TEXT, c.path));
            QWidget* w = control(main_dialog, WORKING_DIRECTORY_TEXT);
            EXPECT_EQ(w->x(), title->x());
            EXPECT_LE(w->width(), title->width());
            EXPECT_EQ(label(main_dialog, WORKING_DIRECTORY_TEXT), c.path);
            const std::vector<Painted> lines = painted_lines(w);
            const QRect area = text_area(w);
            ASSERT_GE(lines.size(), 1u) << describe(lines, area);
            EXPECT_LE(lines.size(), 2u) << describe(lines, area);
            QString joined;
            for (const Painted& line : lines) {
                EXPECT_TRUE(fits_across(line.box, area)) << describe(lines, area);
                EXPECT_TRUE(fits_down(line.box, area)) << describe(lines, area);
                joined += line.text;
            }
            const QString path = QString::fromStdString(c.path);
            const bool one_line = c.whole && lines.size() == 1;
            EXPECT_EQ(w->toolTip(), one_line ? QString() : path);
            if (c.whole) {
                EXPECT_EQ(joined, path);
                for (std::size_t i = 0; i + 1 < lines.size(); ++i)
                    EXPECT_TRUE(lines[i].text.endsWith('/')) << describe(lines, area);
                continue;
            }
            ASSERT_EQ(joined.count(QStringLiteral("\u2026")), 1) << describe(lines, area);
            const qsizetype mark = joined.indexOf(QStringLiteral("\u2026"));
            const QString start = joined.left(mark);
            const QString end = joined.mid(mark + 1);
            EXPECT_FALSE(start.isEmpty()) << describe(lines, area);
            EXPECT_TRUE(path.startsWith(start) && path.endsWith(end)) << describe(lines, area);
            EXPECT_LT(start.size() + end.size(), path.size());
            EXPECT_TRUE(end.endsWith(c.end.empty() ? last_two_folders(path) : QString::fromStdString(c.end)))
                << describe(lines, area);
            if (path.contains('/')) {
                EXPECT_TRUE(start.endsWith('/') && end.startsWith('/')) << describe(lines, area);
            }
        }
    });
}

// Without their images (the end-to-end runs have no uir/), the three image
// buttons show their captions whole, broken only at blanks, inside their
// group box; WidenedControlsOverlapNoNeighbour keeps them clear of the rest.
TEST_F(DrawnTexts, ImageButtonsWithoutImagesShowTheirCaptionsWhole)
{
    run_program([&] {
        QWidget* window = dialog_window(main_dialog);
        for (int id : {BEGIN_BUTTON, SAVE_BUTTON, VIEW_BUTTON}) {
            QWidget* w = control(main_dialog, id);
            std::string caption;
            ASSERT_TRUE(DLGFETCHTEXT(main_dialog, id, caption));
            const std::vector<Painted> lines = painted_lines(w);
            const QRect area = text_area(w);
            QString joined;
            for (const Painted& line : lines) {
                EXPECT_TRUE(fits_across(line.box, area)) << caption << ": " << describe(lines, area);
                EXPECT_TRUE(fits_down(line.box, area)) << caption << ": " << describe(lines, area);
                joined += line.text + ' ';
            }
            EXPECT_EQ(joined.simplified(), QString::fromStdString(caption).simplified())
                << describe(lines, area);
            int groups = 0;
            for (QWidget* g : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                groups += g->inherits("GroupFrame") && g->geometry().contains(w->geometry());
            EXPECT_EQ(groups, 1) << caption;
        }
        EXPECT_GE(painted_lines(control(main_dialog, VIEW_BUTTON)).size(), 2u);
    });
}

// Drop-downs, check boxes, buttons and tabs show their widest choices whole;
// every caption of the templates (the unnamed ones too) shows whole, the
// ones laid out to wrap on the lines they were designed for.
TEST_F(DrawnTexts, ChoicesAndCaptionsArePaintedWhole)
{
    struct Choice {
        DialogObject* dialog;
        int tab, id;
        std::vector<std::string> items;
    };
    const Choice choices[] = {
        {&main_dialog, 0, SAVE_LANGUAGE_COMBO, {"English", "Romanian"}},
        {&displacement_page, 1, DIRECTION_COMBO, {"X", "Y", "Z"}},
        {&stress_page, 2, STRESS_EXTREME_COMBO, {"Maximum Maximorum", "Minimum Minimorum"}},
        {&reaction_page, 3, EXTREMUM_COMBO, {"Maximum", "Minimum"}},
    };
    const std::pair<const char*, int> designed_lines[] = {
        {"Support NODE", 2}, {"MAX Max MIN Min", 2}, {"First Last", 2}, {"Extreme in \nDIRECTION", 2},
        {"Working Directory", 2}, {"Time_Step\nNo. of Steps", 2}};
    run_program([&] {
        for (const Choice& c : choices) {
            show_tab(c.tab);
            store_list(*c.dialog, c.id, c.items);
            for (std::size_t n = 1; n <= c.items.size(); ++n) {
                ASSERT_TRUE(DLGSTOREINT(*c.dialog, c.id, int(n), PROP_STATE));
                expect_lines_whole(control(*c.dialog, c.id), {QString::fromStdString(c.items[n - 1])},
                                   name_of(c.id, c.tab));
            }
        }
        for (int id : {SAVE_DISPLACEMENT_CHECK, SAVE_STRESS_CHECK, SAVE_REACTION_CHECK, EXIT_BUTTON}) {
            QWidget* w = control(main_dialog, id);
            std::string caption;
            ASSERT_TRUE(DLGFETCHTEXT(main_dialog, id, caption));
            expect_lines_whole(w, {QString::fromStdString(caption)}, name_of(id, 0));
        }
        auto* bar = control(main_dialog, RESULT_TABS)->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        std::vector<std::string> tabs;
        for (const Painted& p : painted_lines(bar)) {
            tabs.push_back(p.text.toStdString());
            EXPECT_TRUE(fits_across(p.box, text_area(bar)) && fits_down(p.box, text_area(bar))) << p.text.toStdString();
        }
        std::sort(tabs.begin(), tabs.end());
        EXPECT_EQ(tabs, (std::vector<std::string>{"DISPLACEMENT", "REACTION", "STRESS"}));

        for (int tab = 1; tab <= 3; ++tab) {
            show_tab(tab);
            for (QWidget* window : {dialog_window(main_dialog), dialog_window(displacement_page),
                                    dialog_window(stress_page), dialog_window(reaction_page)}) {
                if (!window->isVisible())
                    continue;
                for (QLabel* label : window->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                    const QString text = label->text();
                    int lines = int(text.split('\n').size());
                    for (const auto& [caption, designed] : designed_lines)
                        if (text == caption && label != control(main_dialog, WORKING_DIRECTORY_TEXT))
                            lines = designed;
                    const std::vector<Painted> painted = painted_lines(label);
                    const QRect area = text_area(label);
                    EXPECT_EQ(int(painted.size()), text.isEmpty() ? 0 : lines)
                        << text.toStdString() << ": " << describe(painted, area);
                    QString joined;
                    for (const Painted& p : painted) {
                        EXPECT_TRUE(fits_across(p.box, area)) << text.toStdString() << ": " << describe(painted, area);
                        EXPECT_TRUE(fits_down(p.box, area)) << text.toStdString() << ": " << describe(painted, area);
                        joined += (joined.isEmpty() ? "" : " ") + p.text;
                    }
                    EXPECT_EQ(joined.simplified(), QString(text).replace('\n', ' ').simplified())
                        << text.toStdString();
                }
            }
        }
    });
}

// Controls that widened for their texts stay clear of each other, inside
// their dialog.
TEST_F(DrawnTexts, WidenedControlsOverlapNoNeighbour)
{
    run_program([&] {
        for (const ListCase& c : list_cases())
            store_list(*c.dialog, c.id, c.items);
        for (const TextCase& c : text_cases())
            ASSERT_TRUE(DLGSTORETEXT(*c.dialog, c.id, c.text));
        for (QWidget* window : {dialog_window(main_dialog), dialog_window(displacement_page),
                                dialog_window(stress_page), dialog_window(reaction_page)}) {
            std::vector<QWidget*> controls;
            for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!w->isWindow() && !w->isHidden() && !w->testAttribute(Qt::WA_TransparentForMouseEvents))
                    controls.push_back(w);
            for (QLabel* l : window->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (std::find(controls.begin(), controls.end(), l) == controls.end())
                    controls.push_back(l);
            for (QWidget* a : controls) {
                EXPECT_TRUE(window->rect().contains(a->geometry())) << a->metaObject()->className();
                for (QWidget* b : controls) {
                    if (a < b) {
                        EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                            << a->metaObject()->className() << " " << b->metaObject()->className();
                    }
                }
            }
        }
    });
}

}  // namespace
