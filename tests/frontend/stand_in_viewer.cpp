// A stand-in for the text viewer in the viewer tests: it records its
// arguments, one per line after their count, into a new file of the
// directory named by STAND_IN_VIEWER_RECORDS (named after its own pid),
// then waits until it is ended or at most 20 seconds.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* directory = std::getenv("STAND_IN_VIEWER_RECORDS");
    if (directory != nullptr) {
        const std::string final_path = std::string(directory) + "/" + std::to_string(getpid());
        const std::string part_path = final_path + ".part";
        if (std::FILE* record = std::fopen(part_path.c_str(), "w")) {
            std::fprintf(record, "%d\n", argc - 1);
            for (int i = 1; i < argc; ++i)
                std::fprintf(record, "%s\n", argv[i]);
            std::fclose(record);
            // Whole or not at all for the test that reads it.
            std::rename(part_path.c_str(), final_path.c_str());
        }
    }
    for (int second = 0; second < 20; ++second)
        sleep(1);
    return 0;
}
