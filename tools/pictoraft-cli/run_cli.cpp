#include "tools/pictoraft-cli/run_cli.h"

#include "pictoraft/picture/failure_text.h"
#include "pictoraft/picture/picture_error.h"
#include "tools/pictoraft-cli/options.h"
#include "tools/pictoraft-cli/process_file.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace pictoraft::cli {

namespace {

std::string Describe(const std::exception& error) {
    std::string text = error.what();
    // What happened in words, and the library's own wording for those who look it up.
    if (const auto* jpeg = dynamic_cast<const JpegError*>(&error)) {
        const std::string words = JpegProblemInWords(jpeg->code(), jpeg->detail());
        text.append(": ").append(words);
        if (words.find(jpeg->detail()) == std::string::npos)
            text.append(" (").append(jpeg->detail()).append(")");
    }
    return text;
}

// Serialises the report lines of the workers and keeps the progress line below them.
class Reporter {
public:
    Reporter(std::ostream& err, bool showProgress, std::size_t total)
        : err_(err), showProgress_(showProgress), total_(total) {}

    // A line on the error stream: a failure, or a warning about a file that succeeded.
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

// Inputs whose name already ends in the suffix are a former run's results: a second
// run over "*.jpg" would otherwise make photo-mail-mail.jpg.
void SkipFormerResults(Options& options, std::ostream& out) {
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    const std::string suffix = lower(*options.suffix);
    std::vector<std::filesystem::path> kept;
    std::string skipped;
    std::size_t count = 0;
    for (auto& file : options.files) {
        const std::u8string stem = file.stem().u8string();
        const std::string name = lower(std::string(stem.begin(), stem.end()));
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            skipped.append(count++ ? ", " : "").append(DisplayPath(file));
        } else {
            kept.push_back(std::move(file));
        }
    }
    options.files = std::move(kept);
    if (count)
        out << "Skipped " << count << (count == 1 ? " input" : " inputs") << " already ending in "
            << *options.suffix << ": " << skipped << '\n';
}

} // namespace

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           bool showProgress, const PatternExpander& expandPattern) {
    Options options;
    try {
        options = ParseOptions(arguments, expandPattern);
        if (options.command == Command::Help) {
            out << helpText;
            return 0;
        }
        // Checked over every named input, skipped ones included: a skipped input is still
        // somebody's file, and a result must never be written over it.
        CheckDestinations(options);
        if (options.suffix) SkipFormerResults(options, out);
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
    if (total == 0) { // every input was skipped
        out << "0 done, 0 copied unchanged, 0 failed\n";
        return 0;
    }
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
                if (!outcome.warning.empty()) reporter.failed(file, "warning: " + outcome.warning);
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
