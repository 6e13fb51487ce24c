// mksetup: builds installer programs from a project folder and inspects them.
#include "tools/mksetup/bitmap_maker.h"
#include "tools/mksetup/file_pattern.h"
#include "tools/mksetup/inspect.h"
#include "tools/mksetup/own_path.h"
#include "tools/mksetup/project.h"
#include "tools/mksetup/setup_writer.h"
#include "tools/mksetup/uninstall_inspect.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace mksetup;

const char* const Usage = R"(usage:
  mksetup build PROJECT_DIR -o SETUP.exe [--stub STUB.exe] [--data-number N] [--time "YYYY-MM-DD HH:MM:SS"]
                [--sign "COMMAND"]
  mksetup lint PROJECT_DIR
  mksetup inspect SETUP.exe
  mksetup inspect Uninst0.dat
  mksetup gradient WIDTH HEIGHT RRGGBB RRGGBB OUT.bmp
  mksetup --help

build     checks the project and writes the stub followed by the installer archive.
          --stub defaults to setupstub.exe beside mksetup; --data-number gives the
          seven digits of the data folder (default 1); --time stamps every member
          (default: data members 1980-01-01, files their own modification time);
          --sign runs COMMAND on the finished installer as its last step, {in}
          standing for the installer and {out} for the signed file (without {out}
          the command signs {in} in place); a stub's own signature is left out.
lint      checks the project only.
inspect   prints what an installer carries and verifies every CRC-32, and who signed
          it and whether the signature covers the whole archive; exit status 1
          when anything is damaged or would not load. Given an installed uninstall
          data file (Uninst<n>.dat, beside its Uninst<n>.exe), prints what that
          uninstaller would undo, step by step in its order, without touching anything.
gradient  writes a 24-bit picture fading from the first colour (top) to the second.

Project folder:
  Script.kvs        install script; task lines as  {COMMAND} | field 2 | ... || 1,1,1,1,1,1
                    (six system flags: NT 4.0, 98, Me, 2000, XP, Vista; "| |" is an empty field);
                    [CloseExistingPrograms] lines as  N = window title | 0 or 1
  Languages/*       language files, one per language
  Wizard.bmp        155 x 310, 24 bits        Header.bmp   500 x 60, 24 bits
  Background.bmp    any size, 24 bits         (all three optional)
  Information.txt   License.txt               (optional)
  Files/            the files to install
Texts may be UTF-8 or Windows-1252 with any line ends; they are stored as
Windows-1252 with CR LF.
)";

int Problem(const std::string& text) {
    std::cerr << "mksetup: " << text << "\n";
    return 2;
}

// The one file or folder an argument names, a pattern ("*", "?") included.
std::string OnePath(const std::string& argument, bool foldersToo) {
    const auto paths = MatchingPaths(argument, foldersToo);
    if (paths.empty()) throw std::runtime_error("nothing matches \"" + argument + "\"");
    if (paths.size() > 1)
        throw std::runtime_error("\"" + argument + "\" matches " + std::to_string(paths.size()) +
                                 " entries (" + paths[0] + ", " + paths[1] +
                                 (paths.size() > 2 ? ", ..." : "") + "); give one");
    return paths.front();
}

bool Report(const Findings& findings) {
    for (const auto& warning : findings.warnings)
        std::cerr << "warning: " << warning << "\n";
    for (const auto& error : findings.errors)
        std::cerr << "error: " << error << "\n";
    return findings.errors.empty();
}

int Build(const std::vector<std::string>& args, bool lintOnly) {
    std::string projectDir, output, stub, time, signCommand;
    int dataNumber = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if ((arg == "-o" || arg == "--output") && hasValue)
            output = args[++i];
        else if (arg == "--stub" && hasValue)
            stub = OnePath(args[++i], false);
        else if (arg == "--time" && hasValue)
            time = args[++i];
        else if (arg == "--sign" && hasValue)
            signCommand = args[++i];
        else if (arg == "--data-number" && hasValue) {
            const std::string digits = args[++i];
            if (digits.empty() || digits.size() > 7 ||
                digits.find_first_not_of("0123456789") != std::string::npos)
                return Problem("--data-number takes one to seven digits");
            dataNumber = std::atoi(digits.c_str());
        } else if (!arg.empty() && arg[0] == '-')
            return Problem("unknown option " + arg + " (see mksetup --help)");
        else if (projectDir.empty())
            projectDir = OnePath(arg, true);
        else
            return Problem("more than one project folder given");
    }
    if (projectDir.empty()) return Problem("no project folder given (see mksetup --help)");
    if (!lintOnly && output.empty()) return Problem("no output given: add -o SETUP.exe");

    ReadOptions readOptions;
    if (!time.empty()) {
        readOptions.dosDateTime = ParseDosDateTime(time);
        if (!readOptions.dosDateTime)
            return Problem("--time wants \"YYYY-MM-DD HH:MM:SS\" between 1980 and 2107");
    }
    Findings findings;
    const Project project = ReadProject(projectDir, readOptions, findings);
    if (!Report(findings)) return 1;
    if (lintOnly) {
        std::cout << projectDir << ": " << findings.warnings.size() << " warnings, no errors\n";
        return 0;
    }

    WriteOptions writeOptions;
    writeOptions.output = output;
    writeOptions.dataNumber = dataNumber;
    writeOptions.stub = stub;
    writeOptions.signCommand = signCommand;
    if (stub.empty()) {
        writeOptions.stub = OwnExecutablePath().parent_path() / "setupstub.exe";
        if (!fs::is_regular_file(writeOptions.stub))
            return Problem("no installer stub: pass --stub STUB.exe (there is no setupstub.exe "
                           "beside mksetup, looked for " +
                           writeOptions.stub.string() + ")");
    } else if (!fs::is_regular_file(writeOptions.stub)) {
        return Problem("the stub " + stub + " is not a file");
    }
    std::string error;
    if (!WriteSetup(project, writeOptions, &error)) return Problem(error);
    std::cout << output << ": " << project.data.size() << " data members, "
              << project.payload.size() << " files to install\n";
    return 0;
}

bool ParseColour(const std::string& text, std::uint32_t& colour) {
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    colour = std::uint32_t(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

int Gradient(const std::vector<std::string>& args) {
    if (args.size() != 5) return Problem("gradient takes WIDTH HEIGHT RRGGBB RRGGBB OUT.bmp");
    const int width = std::atoi(args[0].c_str()), height = std::atoi(args[1].c_str());
    std::uint32_t top = 0, bottom = 0;
    if (width < 1 || height < 1 || width > 8192 || height > 8192)
        return Problem("sizes go from 1 to 8192 pixels");
    if (!ParseColour(args[2], top) || !ParseColour(args[3], bottom))
        return Problem("colours are written RRGGBB");
    const std::string bytes = GradientBitmap(width, height, top, bottom);
    const fs::path output = args[4];
    const fs::path partial = fs::path(output).concat(".partial");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush()) {
            out.close();
            std::error_code ignored;
            fs::remove(partial, ignored);
            return Problem("cannot write " + partial.string());
        }
    }
    std::error_code error;
    fs::rename(partial, output, error);
    if (error) {
        fs::remove(partial, error);
        return Problem("cannot write " + output.string());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> all(argv + 1, argv + argc);
    if (all.empty()) {
        std::cerr << Usage;
        return 2;
    }
    const std::string& command = all[0];
    const std::vector<std::string> args(all.begin() + 1, all.end());
    try {
        if (command == "--help" || command == "-h" || command == "help") {
            std::cout << Usage;
            return 0;
        }
        if (command == "build") return Build(args, false);
        if (command == "lint") return Build(args, true);
        if (command == "inspect") {
            if (args.size() != 1)
                return Problem("inspect takes one installer or uninstall data file");
            const std::string file = OnePath(args[0], false);
            if (IsUninstallDataPath(file)) return InspectUninstallData(file, std::cout);
            return InspectSetup(file, std::cout);
        }
        if (command == "gradient") return Gradient(args);
    } catch (const std::exception& error) {
        return Problem(error.what());
    }
    return Problem("unknown command " + command + " (see mksetup --help)");
}
