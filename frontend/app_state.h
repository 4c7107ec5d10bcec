// Process-wide state of the front end: the five dialog objects, held for
// the whole run, the viewer process table and the start-up paths.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/dialog_layer/dialog_object.h"
#include "platform/gui/platform_calls.h"

extern DialogObject main_dialog;
extern DialogObject displacement_page;
extern DialogObject stress_page;
extern DialogObject reaction_page;
extern DialogObject progress_dialog;

// One viewer that VIEW_BUTTON started or tried to start.
struct ViewerProcess {
    ProcessId process_handle = 0;  // our child's pid while we track it; 0 for none
    uint32_t process_id = 0;
    int32_t state = -2;            // -2 free, 1 started, -1 the start failed
    std::string program_path;      // held whole
    std::string file_argument;
};

constexpr int VIEWER_TABLE_SIZE = 100;

struct ViewerProcessTable {
    int32_t viewer_count = 0;      // entries 1..viewer_count are used
    ViewerProcess viewer_entries[VIEWER_TABLE_SIZE];  // entry i at [i-1]
};

extern ViewerProcessTable viewer_table;

// The start directory + "/uir/", built at start-up.
extern std::string image_directory;
