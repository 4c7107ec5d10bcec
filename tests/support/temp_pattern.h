// Test helper: the mkdtemp pattern of a scratch directory, under $TMPDIR
// when it is set (as the test command sets it, to find what a test leaves
// behind), else under /tmp.
#pragma once

#include <cstdlib>
#include <string>

// prefix followed by "XXXXXX", in the temporary directory.
inline std::string temp_pattern(const std::string& prefix)
{
    const char* base = std::getenv("TMPDIR");
    std::string dir = base && *base ? base : "/tmp";
    if (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir + "/" + prefix + "XXXXXX";
}
