// The dialog layer: dialog objects built from the program's templates,
// modeless dialog windows over Qt widgets, stores and fetches by property
// index, and handlers called with their reasons.
//
// Store rule: a store reaches the window at once, except inside a handler of
// the same dialog, where it is written when that handler returns. Stores on
// list boxes and drop-down lists of another dialog made while a handler runs
// are held back until that handler returns (or the event loop waits), so a
// long list is rebuilt once; all other controls, the progress bar included,
// are written at once. The layer's own writes never call a handler.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "frontend/dialog_layer/dialog_object.h"

class QEvent;
class QObject;
class QWidget;

// Property indexes (last argument of the stores and fetches); n >= 1 is item or tab n.
constexpr int PROP_DEFAULT = -1;
constexpr int PROP_TEXT = -2;
constexpr int PROP_ENABLED = -3;
constexpr int PROP_STATE = -5;
constexpr int PROP_RANGE_MAX = -8;
constexpr int PROP_POSITION = -9;
constexpr int PROP_ITEM_COUNT = -13;
constexpr int PROP_RANGE_MIN = -16;

// Handler reasons.
constexpr int REASON_CREATE = 0;
constexpr int REASON_DESTROY = -15;
constexpr int REASON_CLICKED = -4;
constexpr int REASON_SELECTION_CHANGED = -10;
constexpr int REASON_DOUBLE_CLICK = -14;
constexpr int REASON_SELECTION_CHANGING = -20;

// Show commands of DLGMODELESS.
constexpr int SHOW_HIDDEN = 0;
constexpr int SHOW_NORMAL = 1;
constexpr int SHOW_MINIMIZED = 2;

// False when the program holds no template with that id. Starts the object afresh.
bool DLGLOADTEMPLATE(int template_id, DialogObject& dialog);

// Creates the dialog's window and shows it with the show command (0 keeps it
// hidden). Without a parent (nullptr) the parent is the window of the dialog
// whose handler is running, else none; a popup template becomes a top-level
// window owned by its parent, a child template a child widget of it.
bool DLGMODELESS(DialogObject& dialog, int show_command = SHOW_NORMAL, QWidget* parent = nullptr);

// The dialog keyboard handling, for the dialog window that receives a key
// press: Escape acts as a click on the dialog's button of id 2; Enter clicks
// the focused push button, else the default push button. True when consumed.
// The layer installs an application-wide event filter that calls it for
// every key press, so the program's message loop is plain QApplication::exec().
bool DLGOFFERMESSAGE(QObject* receiver, QEvent* event);

bool DLGSTOREINT(DialogObject& dialog, int control_id, int value, int index = PROP_DEFAULT);
bool DLGSTOREFLAG(DialogObject& dialog, int control_id, bool value, int index = PROP_DEFAULT);
// The text is stored without its trailing blanks; a list item holds at most 256 characters.
bool DLGSTORETEXT(DialogObject& dialog, int control_id, std::string_view text,
                  int index = PROP_DEFAULT);

bool DLGFETCHINT(DialogObject& dialog, int control_id, int& value, int index = PROP_DEFAULT);
bool DLGFETCHFLAG(DialogObject& dialog, int control_id, bool& value, int index = PROP_DEFAULT);
// The whole text as held (no padding); a selected text with no selection is "".
bool DLGFETCHTEXT(DialogObject& dialog, int control_id, std::string& text,
                  int index = PROP_DEFAULT);

// Fixed-length form: the text cut to N characters or padded with blanks.
template <std::size_t N>
bool DLGFETCHTEXT(DialogObject& dialog, int control_id, std::array<char, N>& text,
                  int index = PROP_DEFAULT)
{
    std::string held;
    if (!DLGFETCHTEXT(dialog, control_id, held, index))
        return false;
    for (std::size_t i = 0; i < N; ++i)
        text[i] = i < held.size() ? held[i] : ' ';
    return true;
}

// With a control id and the event omitted (PROP_DEFAULT), the control's main
// event; REASON_DOUBLE_CLICK or REASON_SELECTION_CHANGING as event: the second
// event; the dialog's template id: the dialog-level handler.
bool DLGREGISTERCALLBACK(DialogObject& dialog, int id, DialogHandler handler,
                         int event = PROP_DEFAULT);

// Writes every control with a pending store (every control when all) now.
void DLGWRITEOUT(DialogObject& dialog, bool all = false);
// Destroys the dialog's window (REASON_DESTROY first) and forgets it.
void DLGEXIT(DialogObject& dialog);
// Drops the control table; the window is not touched.
void DLGRELEASE(DialogObject& dialog);

// For the few direct calls of the program entry (window icon, button images,
// keyboard focus, the tab control as the pages' parent). Null without a window.
QWidget* dialog_window(DialogObject& dialog);
QWidget* dialog_control_widget(DialogObject& dialog, int control_id);

// The dialog whose handler is running, or null outside handlers.
DialogObject* dialog_whose_handler_runs();
