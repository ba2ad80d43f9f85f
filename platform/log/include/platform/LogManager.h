#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class LogLevel { Trace = 0, Debug, Info, Warn, Error, Alarm, Fatal };

// Named loggers configured by an ini-style file that is re-read while the program runs.
// Each "[name]" section of the file configures the logger of that name:
//   enable=true|false   level=trace|debug|info|warn|error|alarm|fatal
//   display=true|false  (standard output)   outfile=true|false   path=folder for the files
//   limitsize=megabytes per file before it rolls over
// A logger the file does not name keeps the defaults: enabled, level debug, display off, no file.
class LogManager {
public:
    static LogManager& Instance();

    // Creating a logger twice is harmless; the name is its identity.
    void CreateLogger(const std::string& name);
    // Remembers the file and applies it at once when it can be read.
    void Config(const std::string& path);
    void SetLoggerDisplay(const std::string& name, bool on);
    // Starts the re-read thread. Returns false when it already runs.
    bool Start();
    // Interval of the re-read; a changed file is applied, an unchanged or missing one is not.
    void SetAutoUpdate(std::chrono::milliseconds interval);
    // Stops the re-read thread and flushes and closes every logger.
    void Stop();

    bool IsEnabled(const std::string& name, LogLevel level) const;
    // file is the source tag printed with the line number after the text.
    void Write(const std::string& name, LogLevel level, const char* file, int line,
               const std::string& text);

    // Counts applied configurations, so that callers can tell a re-read has happened.
    uint64_t ConfigGeneration() const;

    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;

private:
    LogManager();
    ~LogManager();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
