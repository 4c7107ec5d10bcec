// The program's five dialog templates as plain tables. Positions and sizes
// are in dialog units; the dialog layer turns them into pixels from the
// dialog font. No toolkit is included here.
#pragma once

enum class ControlKind {
    PushButton,
    CheckBox,
    Static,
    GroupBox,
    ListBox,
    DropDownList,
    TabControl,
    ProgressBar,
};

// Style flags of a control (bit set).
enum ControlStyle : unsigned {
    STYLE_NONE = 0,
    STYLE_HIDDEN = 1u << 0,          // created without the visible style
    STYLE_SORTED = 1u << 1,          // sorted list box
    STYLE_SUNKEN = 1u << 2,          // sunken static
    STYLE_BORDERED = 1u << 3,        // bordered static, bordered progress bar
    STYLE_MULTILINE = 1u << 4,       // button caption may take several lines
    STYLE_VSCROLL = 1u << 5,         // vertical scroll bar
    STYLE_CENTRED = 1u << 6,         // centred static text
    STYLE_LEFT = 1u << 7,            // left-aligned static text
    STYLE_DEFAULT_BUTTON = 1u << 8,  // the dialog's default push button
    STYLE_NO_TABSTOP = 1u << 9,      // not reached with the Tab key
    STYLE_BITMAP = 1u << 10,         // button shows a bitmap in place of its caption
    STYLE_ICON = 1u << 11,           // button shows an icon in place of its caption
    STYLE_FLAT = 1u << 12,           // flat group box
    STYLE_SMOOTH = 1u << 13,         // smooth progress bar
    STYLE_ANY_HEIGHT = 1u << 14,     // no integral-height rounding
    STYLE_PATH = 1u << 15,           // static shows a path: its start and end where it does not fit
};

struct ControlTemplate {
    int id;               // -1: unnamed static or group box, not addressable
    ControlKind kind;
    const char* caption;  // "" for none; LF inside is a line break
    int x, y, w, h;       // dialog units
    unsigned styles;
};

// Window style flags of a dialog.
enum DialogStyle : unsigned {
    DIALOG_CHILD = 1u << 0,         // child window without caption or border
    DIALOG_VISIBLE = 1u << 1,       // shown when created (with the show command)
    DIALOG_SYSTEM_MENU = 1u << 2,   // close box
    DIALOG_MINIMIZE_BOX = 1u << 3,
    DIALOG_CENTRED = 1u << 4,       // centred on the screen
    DIALOG_TASKBAR = 1u << 5,       // shown in the taskbar
};

struct DialogTemplate {
    int id;
    const char* name;
    const char* caption;  // "" for none
    int x, y, w, h;       // dialog units
    unsigned styles;
    const char* font_name;  // the original's font, replaced by the desktop's sans-serif
    int font_points;
    const ControlTemplate* controls;
    int control_count;
};

// The template with this id, or nullptr when the program holds none.
const DialogTemplate* find_dialog_template(int id);
