/*
 * Defines the front end's process-wide dialog objects, viewer table and image directory.
 */
#include "frontend/app_state.h"

DialogObject main_dialog;
DialogObject displacement_page;
DialogObject stress_page;
DialogObject reaction_page;
DialogObject progress_dialog;

ViewerProcessTable viewer_table;
std::string image_directory;
