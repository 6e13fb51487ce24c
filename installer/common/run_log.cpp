#include "installer/common/run_log.h"

#include "installer/common/formatting.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace installer {

namespace {

std::mutex logLock;
std::FILE* logFile = nullptr;

std::string TimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    const auto two = [](int value) { return ZeroPadded(std::uint64_t(value), 2); };
    return ZeroPadded(std::uint64_t(local.tm_year + 1900), 4) + "-" + two(local.tm_mon + 1) + "-" +
           two(local.tm_mday) + " " + two(local.tm_hour) + ":" + two(local.tm_min) + ":" +
           two(local.tm_sec) + "." + ZeroPadded(std::uint64_t(millis), 3);
}

} // namespace

bool OpenRunLog(const std::string& path, bool append) {
    const std::lock_guard lock(logLock);
    if (logFile) std::fclose(logFile);
    logFile = std::fopen(path.c_str(), append ? "ab" : "wb");
    return logFile != nullptr;
}

void CloseRunLog() {
    const std::lock_guard lock(logLock);
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
}

bool RunLogIsOpen() {
    const std::lock_guard lock(logLock);
    return logFile != nullptr;
}

void LogRunLine(const std::string& text) {
    const std::lock_guard lock(logLock);
    if (!logFile) return;
    std::string line = TimeStamp() + " ";
    // One step, one line: a line break inside a message would split it.
    for (char c : text)
        line += c == '\r' || c == '\n' ? ' ' : c;
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), logFile);
    std::fflush(logFile);
}

} // namespace installer
