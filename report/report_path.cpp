#include <string>

// The path of the last report written; "save.dat" until the first save.
std::string report_path = "save.dat";
