// Declarations shared by the dialog layer's own files.
#pragma once

#include <QFont>

#include <string>
#include <vector>

#include "frontend/dialog_layer/dialog_layer.h"
#include "frontend/dialog_layer/text_decoding.h"

class TabControl;
class ListBox;
class QWidget;

// Controls and values (control_values.cpp): no window traffic.
ControlState* find_control(DialogObject& dialog, int control_id);
void init_control(ControlState& control, const ControlTemplate& layout);
bool change_int(ControlState& c, int value, int index);
bool change_flag(ControlState& c, bool value, int index);
bool change_text(ControlState& c, std::string_view text, int index);
bool give_int(const ControlState& c, int& value, int index);
bool give_flag(const ControlState& c, bool& value, int index);
bool give_text(const ControlState& c, std::string& text, int index);

// An item text as Qt holds it: read from the solver's files, it may be
// Windows-1252 as well as UTF-8.
inline QString shown_item(const ItemText& item)
{
    return shown_text(item.view());
}

// Window traffic (window_read.cpp, window_write.cpp).
// A caption as the window shows it: the program breaks some texts with a
// lone CR, which Qt's labels and buttons do not break on, so CR LF and CR
// become LF.
QString shown_caption(const std::string& text);
void read_control(ControlState& c);
void write_control(DialogObject& dialog, ControlState& c);
bool layer_is_writing();
void show_selected_page(TabControl& tabs, const ControlState& c);
void hide_page_of_tab(TabControl& tabs, const ControlState& c, int tab);

// Which pending controls are written (window_write.cpp).
void write_pending(DialogObject& dialog, bool every_control);
void write_after_store(DialogObject& dialog);
void flush_held_writes();
void forget_held(DialogObject& dialog);

// List boxes read the object's items (list_box.cpp): when the object gives
// them up with its window still there, its lists keep copies; when the
// window goes, they stop reading.
void list_rows_keep_copies(DialogObject& dialog);
void list_rows_forget_object(DialogObject& dialog);

// Handler calls (handler_calls.cpp).
void call_handler(DialogObject& dialog, DialogHandler handler, int id, int reason,
                  bool write_after = true);
void default_button_handler(DialogObject& dialog, int control_id, int reason);
void deliver_click(DialogObject& dialog, int control_id);

// Painting while a handler runs, without taking input (window_paint.cpp).
void paint_now(QWidget* widget);
bool painting_only();

// Window life (window_create.cpp, window_destroy.cpp, control_widgets.cpp).
void destroy_window(DialogObject& dialog, bool widget_dying = false);
QWidget* create_control_widget(QWidget* parent, const ControlTemplate& t, const QFont& font);
void connect_control_events(DialogObject& dialog, ControlState& c);
void start_layer();

// Dialog units (dialog_units.cpp).
QFont dialog_font();
double dialog_unit_width(const QFont& font);  // pixels of one horizontal unit
int dialog_units_x(const QFont& font, int units);
int dialog_units_y(const QFont& font, int units);

// Room for texts (control_fit.cpp): a control widens to the right, within
// its neighbours, when its text needs more than its template width.
void fit_to_text(QWidget& w, const ControlTemplate& t);
void fit_list_to_items(ListBox& list, const ControlTemplate& t,
                       const std::vector<ItemText>& items, int count);
// Pixels between a list row's edges and its text, on either side.
constexpr int list_row_text_margin = 2;
