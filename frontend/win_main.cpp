// The program entry and the two handlers of the main dialog itself.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>

#include "frontend/app_state.h"
#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/exit_sequence.h"
#include "frontend/handlers.h"
#include "frontend/startup.h"
#include "platform/files.h"
#include "platform/gui/platform_calls.h"
#include "resources/control_ids.h"

namespace {

// The quit stands for a posted quit message: once asked for, the loop ends
// even if it has not started yet.
bool quit_asked = false;

void ask_for_quit(int code)
{
    quit_asked = true;
    QCoreApplication::exit(code);
}

int run_message_loop()
{
    if (quit_asked)
        return 0;
    return QApplication::exec();
}

int start_up_failure()
{
    message_box(nullptr, "Error initializing application Kremalyx_win", "Error",
                MessageBoxButtons::ok, MessageBoxIcon::none);
    return 1;
}

void put_image(int button_id, const QImage& image)
{
    auto* button = qobject_cast<QPushButton*>(dialog_control_widget(main_dialog, button_id));
    if (!button || image.isNull())
        return;  // a missing image leaves the button without picture
    button->setIcon(QIcon(QPixmap::fromImage(image)));
    button->setIconSize(image.size());
}

void create_pages_and_images(DialogObject& dialog)
{
    QWidget* tabs = dialog_control_widget(dialog, RESULT_TABS);
    DLGMODELESS(displacement_page, SHOW_HIDDEN, tabs);
    DLGMODELESS(stress_page, SHOW_HIDDEN, tabs);
    DLGMODELESS(reaction_page, SHOW_HIDDEN, tabs);
    // Written when this handler returns; the layer then shows the displacement page.
    DLGSTOREINT(dialog, RESULT_TABS, 1, PROP_STATE);
    put_image(BEGIN_BUTTON, button_images.begin_bitmap);
    put_image(SAVE_BUTTON, button_images.save_icon);
    put_image(VIEW_BUTTON, button_images.viewer_icon);
}

}  // namespace

void main_dialog_callback(DialogObject& dialog, int, int reason)
{
    if (reason == REASON_CREATE)
        create_pages_and_images(dialog);
    else if (reason == REASON_DESTROY)
        ask_for_quit(0);
}

void focus_selected_tab_list(DialogObject& dialog, int control_id, int)
{
    int tab = 0;
    int page_template = 0;
    if (!DLGFETCHINT(dialog, control_id, tab, PROP_STATE) ||
        !DLGFETCHINT(dialog, control_id, page_template, tab))
        return;
    QWidget* list = nullptr;
    if (page_template == DISPLACEMENT_PAGE)
        list = dialog_control_widget(displacement_page, NODE_LIST);
    else if (page_template == STRESS_PAGE)
        list = dialog_control_widget(stress_page, ELEMENT_LIST);
    else if (page_template == REACTION_PAGE)
        list = dialog_control_widget(reaction_page, SUPPORT_LIST);
    if (list)
        list->setFocus(Qt::OtherFocusReason);
}

int win_main(int show_command)
{
    set_denormal_mode();
    quit_asked = false;
    // The loop ends only when the main dialog's window is destroyed.
    QApplication::setQuitOnLastWindowClosed(false);
    build_start_paths(current_directory());
    load_button_images();
    if (!load_dialogs_and_register_handlers())
        return start_up_failure();
    store_initial_states();
    reset_viewer_table();
    if (!DLGMODELESS(main_dialog, show_command, nullptr))
        return start_up_failure();
    const int exit_code = run_message_loop();
    release_dialogs_and_tables();
    offer_to_end_running_viewers();
    return exit_code;
}
