// The platform of the program benchmark: the load's chooser picks the
// working directory's comdin.dat, the save's chooser the report path, and
// any message box or end of the process is a failure of the run.
#pragma once

#include <string>

// Installs the table; the choosers answer with these paths from then on.
void install_bench_platform(const std::string& working_directory, const std::string& report_path);
// A message box was shown (its text is on stderr).
bool bench_platform_failed();
