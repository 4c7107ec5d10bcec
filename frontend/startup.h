// The program entry and the steps of its start-up, each its own function so
// that tests can drive them one by one.
#pragma once

#include <QImage>

#include <string>

// The images of BEGIN_BUTTON, SAVE_BUTTON and VIEW_BUTTON, loaded once from
// image_directory; a null one leaves its button without picture.
struct ButtonImages {
    QImage begin_bitmap;  // Select3.bmp
    QImage save_icon;     // Save.ico
    QImage viewer_icon;   // Notepad.ico
};
extern ButtonImages button_images;

// The program's entry: start-up, the message loop, the exit. The show
// command is DLGMODELESS's. Returns 0 after a normal run, 1 after a
// start-up failure.
int win_main(int show_command);

// Flush denormal results to zero and read denormal operands as zero.
void set_denormal_mode();
// language_file_path and image_directory from the start directory, whole;
// a separator is always added.
void build_start_paths(const std::string& start_directory);
// Each image from image_directory; a missing or unreadable file gives none.
void load_button_images();
// Loads the four templates and makes every handler registration, in order.
// False when MAIN_DIALOG's template cannot be loaded.
bool load_dialogs_and_register_handlers();
// RESULT_TABS' tabs and every control's state before any window exists.
void store_initial_states();
// viewer_count 0 and every entry free.
void reset_viewer_table();
