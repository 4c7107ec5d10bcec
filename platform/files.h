// What the program takes from the system about files, directories and time.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

bool file_exists(const std::string& path);
