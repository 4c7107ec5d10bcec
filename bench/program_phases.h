// The program's handlers timed offscreen, each run in a fresh child process
// that starts the program as its entry does (dialogs, handlers, the main
// window shown) and answers the choosers from bench_platform.
#pragma once

#include <cstdint>
#include <string>

// BEGIN and SAVE clicked on the real buttons, each timed until the message
// loop is idle again.
struct ProgramRun {
    bool ok = false;
    double load_and_pages = 0;  // the load handler with its page set-ups, then the events it left
    double save = 0;            // the save handler, then the events it left
    int64_t report_bytes = 0;
    int64_t start_rss_kb = 0;   // once the main window is shown
    int64_t load_peak_kb = 0;   // VmHWM once the pages are filled
    int64_t save_peak_kb = 0;   // VmHWM after the save
};
ProgramRun run_program(const std::string& directory, const std::string& report_path);

// The load handler's main steps one by one, inside BEGIN's handler as the
// load runs them, then the report writer alone.
struct ProgramParts {
    bool ok = false;
    double control = 0;    // comdin.dat
    double load_core = 0;  // the result files under the progress dialog
    double pages[3] = {};  // the set-ups of the displacement, stress and reaction pages
    double click = 0;      // BEGIN's click whole: the handler, then the layer's writes of its stores
    double events = 0;     // the loop until idle after the handler
    double report = 0;     // write_report_file, every section
};
ProgramParts run_program_parts(const std::string& directory, const std::string& report_path);
