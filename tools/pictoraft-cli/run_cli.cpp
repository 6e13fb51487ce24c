#include "tools/pictoraft-cli/run_cli.h"

#include "pictoraft/picture/picture_error.h"
#include "tools/pictoraft-cli/options.h"
#include "tools/pictoraft-cli/process_file.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace pictoraft::cli {

namespace {

std::string Describe(const std::exception& error) {
    std::string text = error.what();
    if (const auto* jpeg = dynamic_cast<const JpegError*>(&error))
        text.append(": ").append(jpeg->detail());
    return text;
}

// Serialises the report lines of the workers and keeps the progress line below them.
class Reporter {
public:
    Reporter(std::ostream& err, bool showProgress, std::size_t total)
        : err_(err), showProgress_(showProgress), total_(total) {}

    void failed(const std::filesystem::path& file, const std::string& reason) {
        std::lock_guard lock(mutex_);
        ClearProgress();
        err_ << DisplayPath(file) << ": " << reason << '\n';
        DrawProgress();
    }

    void reported(std::ostream& out, const std::filesystem::path& file, const std::string& text) {
        std::lock_guard lock(mutex_);
        out << DisplayPath(file) << ": " << text << '\n';
    }

    void FinishedOne() {
        std::lock_guard lock(mutex_);
        ++done_;
        DrawProgress();
    }

    void close() {
        std::lock_guard lock(mutex_);
        ClearProgress();
        err_.flush();
    }

private:
    void DrawProgress() {
        if (!showProgress_) return;
        // Built with a stream: GCC 12 at -O3 warns wrongly about chained string additions.
        std::ostringstream line;
        line << '[' << done_ << '/' << total_ << "] " << (total_ ? done_ * 100 / total_ : 100)
             << '%';
        err_ << '\r' << line.str() << std::flush;
        width_ = line.str().size();
    }

    void ClearProgress() {
        if (!showProgress_ || width_ == 0) return;
        err_ << '\r' << std::string(width_, ' ') << '\r';
        width_ = 0;
    }

    std::ostream& err_;
    const bool showProgress_;
    const std::size_t total_;
    std::size_t done_ = 0;
    std::size_t width_ = 0;
    std::mutex mutex_;
};

} // namespace

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           bool showProgress) {
    Options options;
    try {
        options = ParseOptions(arguments);
        if (options.command == Command::Help) {
            out << helpText;
            return 0;
        }
        CheckDestinations(options);
    } catch (const UsageError& error) {
        err << "pictoraft-cli: " << error.what() << " (see pictoraft-cli --help)\n";
        return 2;
    }
    if (options.outputFolder) {
        std::error_code error;
        std::filesystem::create_directories(*options.outputFolder, error);
        if (error) {
            err << DisplayPath(*options.outputFolder) << ": " << error.message() << '\n';
            return 1;
        }
    }

    const std::size_t total = options.files.size();
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const auto workers = std::min<std::size_t>(options.jobs ? options.jobs : processors, total);
    Reporter reporter(err, showProgress, total);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> changed{0}, unchanged{0}, failed{0}, written{0};

    // An equal share of the total for every file, so that results do not depend on
    // which worker finishes first.
    std::optional<std::uint64_t> budget = options.maxBytes;
    if (options.maxTotalBytes) {
        const std::uint64_t share = *options.maxTotalBytes / total;
        budget = std::min(budget.value_or(share), share);
    }

    auto work = [&] {
        for (std::size_t index = next++; index < total; index = next++) {
            const auto& file = options.files[index];
            try {
                const auto outcome = ProcessFile(options, file, budget);
                ++(outcome.unchanged ? unchanged : changed);
                if (!outcome.report.empty()) reporter.reported(out, file, outcome.report);
                std::error_code ignored;
                const auto size =
                    std::filesystem::file_size(DestinationFor(options, file), ignored);
                if (!ignored) written += size;
            } catch (const std::bad_alloc&) {
                ++failed;
                reporter.failed(file, "Not enough memory for this picture");
            } catch (const std::exception& error) {
                ++failed;
                reporter.failed(file, Describe(error));
            }
            reporter.FinishedOne();
        }
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 1; i < workers; ++i)
            threads.emplace_back(work);
        work();
    }
    reporter.close();
    if (options.maxTotalBytes)
        out << "Total: " << written << " bytes of the " << *options.maxTotalBytes << " allowed\n";
    out << changed << " done, " << unchanged << " copied unchanged, " << failed << " failed\n";
    return failed != 0 ? 1 : 0;
}

} // namespace pictoraft::cli
