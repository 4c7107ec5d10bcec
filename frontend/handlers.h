// Every handler the program registers with the dialog layer, and the page
// set-ups the load calls. All have the form (dialog object, control id, reason).
#pragma once

#include "frontend/dialog_layer/dialog_object.h"

// Main dialog.
void main_dialog_callback(DialogObject& dialog, int control_id, int reason);
void focus_selected_tab_list(DialogObject& dialog, int control_id, int reason);
void load_working_directory(DialogObject& dialog, int control_id, int reason);
void write_save_report(DialogObject& dialog, int control_id, int reason);
void view_saved_file(DialogObject& dialog, int control_id, int reason);
void set_report_language(DialogObject& dialog, int control_id, int reason);

// Displacement page.
void setup_displacement_page(DialogObject& dialog, int control_id, int reason);
void show_direction_extreme(DialogObject& dialog, int control_id, int reason);
void show_node_displacement(DialogObject& dialog, int control_id, int reason);

// Stress page.
void setup_stress_page(DialogObject& dialog, int control_id, int reason);
void show_element_stress(DialogObject& dialog, int control_id, int reason);
void show_stress_extreme_of_extremes(DialogObject& dialog, int control_id, int reason);

// Reaction page.
void setup_reaction_page(DialogObject& dialog, int control_id, int reason);
void show_support_reaction(DialogObject& dialog, int control_id, int reason);
