// Extracts an installer's payload through the installation engine (ExtractPayload
// with its progress callback, records and status texts) and prints the wall time,
// for comparison with the archive layer alone (installer_extract_bench) and unzip.
#include "installer/setup/extraction.h"
#include "installer/setup/uninstall_records.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// What the installation page would be asked to do, counted and dropped.
class CountingCallbacks final : public installer::ExtractionCallbacks {
public:
    long progressCalls = 0;
    void ShowStatus(const std::string&) override {}
    void ShowProgress(int) override { ++progressCalls; }
    void ShowRemainingTime(const std::string&) override {}
    void ReportArchiveError(const std::string&, const std::string&) override {}
    bool AskKeepDamagedFile(const std::string&, const std::string&) override { return false; }
    Answer AskUnwritableFile(const std::string&, const std::string&) override {
        return Answer::Abort;
    }
    void BeginRollBack(const std::string&, const std::string&) override {}
    void EndRollBack() override {}
    void ProcessEvents() override {}
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: installer_engine_extract_bench SETUP.exe DATAFOLDER DESTINATION\n");
        return 2;
    }
    std::string destination = argv[3];
    for (char& c : destination)
        if (c == '/') c = '\\';
    if (destination.back() != '\\') destination += '\\';

    auto& state = installer::ExtractionRecord();
    state.executablePath = argv[1];
    state.dataFolderName = argv[2];
    state.installFolder = destination;
    state.running = 1;
    CountingCallbacks callbacks;
    installer::UseExtractionProgress(state, callbacks);

    const auto start = std::chrono::steady_clock::now();
    const int result = installer::ExtractPayload(state, callbacks);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (result != 1) {
        std::fprintf(stderr, "extraction stopped\n");
        return 1;
    }
    std::printf("%d members, %zu records, %ld progress calls in %.3f s\n", state.membersDone,
                installer::UninstallRecords().size(), callbacks.progressCalls, elapsed.count());
    return 0;
}
