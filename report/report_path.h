// The path of the last report written: set by the SAVE handler, opened by
// the viewer. Holds "save.dat" until the first report.
#pragma once

#include <string>

extern std::string report_path;
