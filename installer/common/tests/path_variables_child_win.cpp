// Test child: path_variables_child OUTPUT_FILE. Writes the version code and the
// expansion of every folder variable on the release Wine pretends to be, one per line.
#include "installer/common/path_variables.h"
#include "installer/common/version_code.h"
#include "installer/common/windows_path_system.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    using namespace installer;
    UsePathSystem(&WindowsPathSystem());
    const char* variables[] = {
        "<programfiles>", "<rootpartition>", "<windows>", "<system>", "<userdata>",  "<purebasic>",
        "<quicklaunch>",  "<startprograms>", "<desktop>", "<start>",  "<documents>", "<temp>"};
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 3;
    std::fprintf(out, "%d\n", SystemVersionCode());
    for (const char* variable : variables)
        std::fprintf(out, "%s\n", ExpandPathVariables(variable).c_str());
    std::fclose(out);
    return 0;
}
