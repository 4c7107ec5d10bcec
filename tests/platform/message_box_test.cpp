// The Qt message box: buttons, icons, texts, answers, and the wait that
// keeps the program's other windows working.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/gui/platform_calls.h"
#include "tests/platform/gui_driver.h"

namespace {

struct ButtonCase {
    MessageBoxButtons buttons;
    MessageBoxIcon icon;
    QMessageBox::StandardButtons shown;
    QMessageBox::Icon shown_icon;
    QMessageBox::StandardButton pressed;  // NoButton: the close box
    MessageBoxAnswer answer;
};

const ButtonCase button_cases[] = {
    {MessageBoxButtons::ok, MessageBoxIcon::none, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, MB_OK},
    {MessageBoxButtons::ok, MessageBoxIcon::error, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::NoButton, MB_OK},
    {MessageBoxButtons::retry_cancel, MessageBoxIcon::error, QMessageBox::Retry | QMessageBox::Cancel,
     QMessageBox::Critical, QMessageBox::Retry, MB_RETRY},
    {MessageBoxButtons::retry_cancel, MessageBoxIcon::error, QMessageBox::Retry | QMessageBox::Cancel,
     QMessageBox::Critical, QMessageBox::Cancel, MB_CANCEL},
    {MessageBoxButtons::retry_cancel, MessageBoxIcon::error, QMessageBox::Retry | QMessageBox::Cancel,
     QMessageBox::Critical, QMessageBox::NoButton, MB_CANCEL},
    {MessageBoxButtons::yes_no, MessageBoxIcon::information, QMessageBox::Yes | QMessageBox::No,
     QMessageBox::Information, QMessageBox::Yes, MB_YES},
    {MessageBoxButtons::yes_no, MessageBoxIcon::information, QMessageBox::Yes | QMessageBox::No,
     QMessageBox::Information, QMessageBox::No, MB_NO},
};

// A separate top-level window with one button that counts its clicks.
struct OtherWindow {
    QWidget window;
    QPushButton* button = new QPushButton("Other");
    int clicks = 0;
    OtherWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        window.resize(200, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    // A click as the window system delivers it, so that a modal box in the
    // way would swallow it. Posted, so that a handler it starts may wait.
    void post_click()
    {
        QMetaObject::invokeMethod(
            &window,
            [this] {
                QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                                  button->mapTo(&window, button->rect().center()));
            },
            Qt::QueuedConnection);
    }
};

}  // namespace

TEST(MessageBox, ButtonsIconsAndAnswers)
{
    for (const ButtonCase& c : button_cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << int(c.buttons) << ", pressed " << int(c.pressed));
        GuiDriver driver({[&] {
            QMessageBox* box = visible_window<QMessageBox>();
            if (!box)
                return false;
            EXPECT_EQ(box->standardButtons(), c.shown);
            EXPECT_EQ(box->icon(), c.shown_icon);
            if (c.pressed == QMessageBox::NoButton)
                box->close();
            else
                box->button(c.pressed)->click();
            return true;
        }});
        EXPECT_EQ(message_box(nullptr, "text", "Caption", c.buttons, c.icon), c.answer);
        EXPECT_TRUE(driver.finished());
    }
}

// Escape and the close box answer a box with its cancelling button; a
// Yes/No box has none, so both leave it open, without its close box, until
// Yes or No is clicked. Keys and the close go through the window system, as
// the user's do.
TEST(MessageBox, EscapeAndTheCloseBoxAnswerOnlyABoxThatCanBeCancelled)
{
    enum class Way { escape_key, close_box };
    struct Case {
        MessageBoxButtons buttons;
        Way way;
        MessageBoxAnswer answer;               // what Escape or the close box gives
        QMessageBox::StandardButton then;      // clicked when the box stays open
    };
    const Case cases[] = {
        {MessageBoxButtons::ok, Way::escape_key, MB_OK, QMessageBox::NoButton},
        {MessageBoxButtons::ok, Way::close_box, MB_OK, QMessageBox::NoButton},
        {MessageBoxButtons::retry_cancel, Way::escape_key, MB_CANCEL, QMessageBox::NoButton},
        {MessageBoxButtons::retry_cancel, Way::close_box, MB_CANCEL, QMessageBox::NoButton},
        {MessageBoxButtons::yes_no, Way::escape_key, MB_YES, QMessageBox::Yes},
        {MessageBoxButtons::yes_no, Way::close_box, MB_NO, QMessageBox::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << int(c.buttons)
                                        << (c.way == Way::escape_key ? ", Escape" : ", close box"));
        const bool stays_open = c.then != QMessageBox::NoButton;
        int ticks_open = 0;
        GuiDriver driver({
            [&] {
                QMessageBox* box = visible_window<QMessageBox>();
                if (!box || !QTest::qWaitForWindowActive(box))
                    return false;
                EXPECT_EQ(bool(box->windowFlags() & Qt::WindowCloseButtonHint), !stays_open) << "the close box";
                if (c.way == Way::escape_key)
                    QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
                else
                    box->windowHandle()->close();
                return true;
            },
            [&] { return !stays_open || ++ticks_open > 20; },  // time for the box to go, if it would
            [&] {
                if (!stays_open)
                    return true;
                QMessageBox* box = visible_window<QMessageBox>();
                EXPECT_NE(box, nullptr) << "the question is still open";
                if (box)
                    box->button(c.then)->click();
                return true;
            },
        });
        EXPECT_EQ(message_box(nullptr, "text", "Caption", c.buttons, MessageBoxIcon::information), c.answer);
        EXPECT_TRUE(stays_open ? driver.finished() : driver.next >= 1);
    }
}

TEST(MessageBox, TextCaptionAndLineBreaks)
{
    struct TextCase {
        std::string text;
        QString shown;
    };
    const TextCase cases[] = {
        {"Missing files(s):\rel.unf\rnei.unf", "Missing files(s):\nel.unf\nnei.unf"},
        {"1 Copy of \"Notepad\" Is Still Running!\nWould You Like to Terminate It?",
         "1 Copy of \"Notepad\" Is Still Running!\nWould You Like to Terminate It?"},
        {"first\r\nsecond", "first\nsecond"},
        {"Can't open <b>title</b> & co", "Can't open <b>title</b> & co"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        GuiDriver driver({[&] {
            QMessageBox* box = visible_window<QMessageBox>();
            if (!box)
                return false;
            EXPECT_EQ(box->text(), c.shown);
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->windowTitle(), QString("Verify Message"));
            box->button(QMessageBox::Ok)->click();
            return true;
        }});
        message_box(nullptr, c.text, "Verify Message", MessageBoxButtons::ok, MessageBoxIcon::none);
    }
}

// A window manager draws the box's title in a title-bar font, in bold on
// most desktops, beside an icon and the frame's buttons (Qt leaves it about
// 50 px for them, and "Verify Message" shows as "Verify…sage"): the box is
// as wide as its title in bold and 100 px at least, whatever its text, and
// stays so once shown; a title wider than the screen takes the screen.
TEST(MessageBox, IsWideEnoughForItsWholeTitle)
{
    QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title_font.setBold(true);
    const QFontMetrics title(title_font);
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    std::string wide;
    while (title.horizontalAdvance(QString::fromStdString(wide)) < 2 * screen)
        wide += "Wide caption ";
    const std::string captions[] = {"Verify Message", "Text Viewer", "Kremalyx Message", "Error", wide};
    for (const std::string& caption : captions) {
        SCOPED_TRACE(caption);
        const int wanted = std::min(title.horizontalAdvance(QString::fromStdString(caption)) + 100, screen);
        int ticks_shown = 0;
        GuiDriver driver({[&] {
            QMessageBox* box = visible_window<QMessageBox>();
            if (!box || ++ticks_shown < 20)  // time for the layouts that follow the show
                return false;
            EXPECT_GE(box->width(), wanted);
            EXPECT_LE(box->width(), screen);
            box->button(QMessageBox::Ok)->click();
            return true;
        }});
        message_box(nullptr, "x", caption, MessageBoxButtons::ok, MessageBoxIcon::error);
        EXPECT_TRUE(driver.finished());
    }
}

TEST(MessageBox, WithoutOwnerOtherWindowsStayUsableAndHandlersMayNest)
{
    OtherWindow other;
    MessageBoxAnswer inner_answer = MB_CLOSED;
    QObject::connect(other.button, &QPushButton::clicked, [&] {
        // A handler that itself waits in a box, inside the outer box's wait.
        inner_answer = message_box(nullptr, "inner", "Inner", MessageBoxButtons::ok, MessageBoxIcon::information);
    });
    GuiDriver driver({
        [&] {
            QMessageBox* box = visible_window<QMessageBox>("Outer");
            if (!box)
                return false;
            EXPECT_EQ(box->windowModality(), Qt::NonModal);
            EXPECT_EQ(box->parentWidget(), nullptr);
            other.post_click();
            return true;
        },
        [&] {
            QMessageBox* inner = visible_window<QMessageBox>("Inner");
            if (!inner)
                return false;
            EXPECT_TRUE(visible_window<QMessageBox>("Outer")) << "the outer box still waits";
            inner->button(QMessageBox::Ok)->click();
            return true;
        },
        [&] {
            if (inner_answer != MB_OK)
                return false;
            EXPECT_EQ(other.clicks, 1);
            visible_window<QMessageBox>("Outer")->button(QMessageBox::Yes)->click();
            return true;
        },
    });
    EXPECT_EQ(message_box(nullptr, "outer", "Outer", MessageBoxButtons::yes_no, MessageBoxIcon::information), MB_YES);
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(other.clicks, 1);
}

TEST(MessageBox, WithOwnerItIsModalToThatWindow)
{
    OtherWindow owner;
    int ticks_waited = 0;
    GuiDriver driver({
        [&] {
            QMessageBox* box = visible_window<QMessageBox>();
            if (!box)
                return false;
            EXPECT_EQ(box->windowModality(), Qt::WindowModal);
            EXPECT_EQ(box->parentWidget(), &owner.window);
            owner.post_click();
            return true;
        },
        [&] { return ++ticks_waited > 20; },  // let the click through, if it could pass
        [&] {
            EXPECT_EQ(owner.clicks, 0) << "the owner is blocked while its box waits";
            visible_window<QMessageBox>()->button(QMessageBox::Ok)->click();
            return true;
        },
    });
    EXPECT_EQ(message_box(&owner.window, "Can't open (for problem title):", "Kremalyx Message",
                          MessageBoxButtons::ok, MessageBoxIcon::error),
              MB_OK);
    EXPECT_TRUE(driver.finished());
}
