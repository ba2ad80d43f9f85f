/*
 * Keeps named loggers in one process-wide object and filters and writes their lines through
 * spdlog. A configuration text is read whole, compared with the last applied one and merged into
 * the settings of each known logger; a logger whose settings changed gets a new spdlog logger. One
 * mutex guards the map, the configuration and the reload state, which callers share with the
 * optional re-read thread. A logger must be created before it takes lines, but creating and
 * configuring work in either order.
 */
#include "platform/LogManager.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/IniFile.h"

namespace platform {
namespace {

struct LoggerSettings {
    bool enable = true;
    LogLevel level = LogLevel::Debug;
    bool display = false;
    bool outfile = false;
    std::string path = "./log/";
    int limitSizeMb = 100;

    // ApplyText rebuilds a logger only when this reports a difference, so a new setting has to be
    // compared here too; otherwise changing it alone would have no effect on the sinks.
    bool operator==(const LoggerSettings& o) const {
        return enable == o.enable && level == o.level && display == o.display &&
               outfile == o.outfile && path == o.path && limitSizeMb == o.limitSizeMb;
    }
};

std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which plain
    // char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// An unknown word gives the fallback, so a typing error in the file keeps the setting in force.
bool ParseBool(const std::string& value, bool fallback) {
    const std::string v = Lower(value);
    if (v == "true" || v == "1" || v == "yes" || v == "on") return true;
    if (v == "false" || v == "0" || v == "no" || v == "off") return false;
    return fallback;
}

// Takes a name in any letter case or a single digit: "WARN" and "3" both give Warn. "7" or "10"
// gives the fallback.
LogLevel ParseLevel(const std::string& value, LogLevel fallback) {
    static const std::pair<const char*, LogLevel> kNames[] = {
        {"trace", LogLevel::Trace}, {"debug", LogLevel::Debug}, {"info", LogLevel::Info},
        {"warn", LogLevel::Warn},   {"error", LogLevel::Error}, {"alarm", LogLevel::Alarm},
        {"fatal", LogLevel::Fatal}};
    const std::string v = Lower(value);
    for (const auto& [name, level] : kNames) {
        if (v == name) return level;
    }
    // Numeric levels as the original kit wrote them (0 trace .. 6 fatal).
    if (v.size() == 1 && v[0] >= '0' && v[0] <= '6') return static_cast<LogLevel>(v[0] - '0');
    return fallback;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
    case LogLevel::Trace: return spdlog::level::trace;
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warn: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    // spdlog has no level above critical, so both print alike. Filtering is not affected, because
    // it compares LogLevel values before this conversion.
    case LogLevel::Alarm:
    case LogLevel::Fatal: return spdlog::level::critical;
    }
    return spdlog::level::info;
}

// Leaves *text alone when the file cannot be opened. An empty file counts as read and gives an
// empty text. Binary mode keeps the bytes as they are for the comparison with the applied text.
bool ReadWholeFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

} // namespace

struct LogManager::Impl {
    struct Logger {
        LoggerSettings settings;
        std::atomic<int> threshold{static_cast<int>(LogLevel::Debug)};  // -1 when disabled
        // Shared, so that a Write which has copied the pointer can finish on the old logger while
        // Rebuild puts a new one in place.
        std::shared_ptr<spdlog::logger> sink;
    };

    mutable std::mutex mutex;
    std::map<std::string, std::unique_ptr<Logger>> loggers;
    std::string configPath;
    std::string appliedText;
    // Tells "nothing applied yet" from an applied empty text, which appliedText alone could not.
    bool haveAppliedText = false;
    std::atomic<uint64_t> generation{0};

    std::thread reloader;
    std::condition_variable wake;
    bool stopping = false;
    std::chrono::milliseconds interval{5000};

    Logger* Find(const std::string& name) const {
        auto it = loggers.find(name);
        return it == loggers.end() ? nullptr : it->second.get();
    }

    // Builds a fresh spdlog logger from the settings and swaps it in. For a logger already in the
    // map the caller holds the mutex, since Write reads the sink pointer under it. With display
    // and outfile both off the logger has no sinks and its lines go nowhere.
    static void Rebuild(const std::string& name, Logger& logger) {
        std::vector<spdlog::sink_ptr> sinks;
        const LoggerSettings& s = logger.settings;
        if (s.display) sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
        if (s.outfile) {
            std::string folder = s.path.empty() ? std::string("./") : s.path;
            if (folder.back() != '/') folder += '/';
            try {
                // A limit of zero or less becomes 1 MB. The cast comes before the multiplication,
                // so that 3000 MB does not overflow an int; the default 100 gives 104857600 bytes.
                const size_t limit = static_cast<size_t>(std::max(1, s.limitSizeMb)) * 1024 * 1024;
                sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
                    folder + name + ".log", limit, 10));
            } catch (const spdlog::spdlog_ex&) {
                // An unwritable folder leaves the logger on its other sinks.
            }
        }
        if (logger.sink) logger.sink->flush();
        auto next = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
        next->set_pattern("%Y-%m-%d %H:%M:%S.%e %l [%t] %v %s:%#");
        // spdlog lets everything through here because threshold has already decided; a stricter
        // level would filter a second time.
        next->set_level(spdlog::level::trace);
        // Flushes after every line, so a line can be read from the file as soon as Write returns.
        next->flush_on(spdlog::level::trace);
        logger.sink = std::move(next);
        logger.threshold = s.enable ? static_cast<int>(s.level) : -1;
    }

    // Caller holds the mutex.
    void ApplyText(const std::string& text) {
        IniFile ini;
        ini.Parse(text);
        for (auto& [name, logger] : loggers) {
            // Starts from the current settings, so a key the text lacks keeps its present value
            // instead of going back to the default.
            LoggerSettings s = logger->settings;
            if (ini.Has(name, "enable")) s.enable = ParseBool(ini.GetString(name, "enable"), s.enable);
            if (ini.Has(name, "level")) s.level = ParseLevel(ini.GetString(name, "level"), s.level);
            if (ini.Has(name, "display"))
                s.display = ParseBool(ini.GetString(name, "display"), s.display);
            if (ini.Has(name, "outfile"))
                s.outfile = ParseBool(ini.GetString(name, "outfile"), s.outfile);
            if (ini.Has(name, "path")) s.path = ini.GetString(name, "path");
            if (ini.Has(name, "limitsize"))
                s.limitSizeMb = ini.GetInt(name, "limitsize", s.limitSizeMb);
            const bool changed = !(s == logger->settings) || !logger->sink;
            logger->settings = s;
            if (changed) Rebuild(name, *logger);
        }
        appliedText = text;
        haveAppliedText = true;
        ++generation;
    }

    // Caller holds the mutex.
    void ReloadIfChanged() {
        // A missing or unreadable file returns early as well, which leaves the last settings in
        // force.
        if (configPath.empty()) return;
        std::string text;
        if (!ReadWholeFile(configPath, &text)) return;
        if (haveAppliedText && text == appliedText) return;
        ApplyText(text);
    }

    void ReloadLoop() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            // Releases the mutex while waiting. An early wake-up does no harm: it only brings the
            // next comparison forward, and an unchanged text is not applied again.
            wake.wait_for(lock, interval);
            if (stopping) break;
            ReloadIfChanged();
        }
    }
};

LogManager& LogManager::Instance() {
    static LogManager instance;
    return instance;
}

LogManager::LogManager() : impl_(std::make_unique<Impl>()) {}

// The re-read thread works on impl_, so it has to end before that is destroyed.
LogManager::~LogManager() { Stop(); }

void LogManager::CreateLogger(const std::string& name) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->Find(name)) return;
    auto logger = std::make_unique<Impl::Logger>();
    Impl::Rebuild(name, *logger);
    impl_->loggers.emplace(name, std::move(logger));
    // Gives a logger created after Config the section already read for it. The re-read would not
    // do so, since it skips an unchanged text.
    if (impl_->haveAppliedText) impl_->ApplyText(impl_->appliedText);
}

void LogManager::Config(const std::string& path) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->configPath = path;
    // Forces the new file to be applied even if its text equals the old one. If it cannot be read,
    // loggers created meanwhile start with the defaults.
    impl_->haveAppliedText = false;
    impl_->ReloadIfChanged();
}

// The change lives in the settings only, and the re-read does not undo it while the file stays the
// same. A changed file with a display key overrides it.
void LogManager::SetLoggerDisplay(const std::string& name, bool on) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl::Logger* logger = impl_->Find(name);
    if (!logger || logger->settings.display == on) return;
    logger->settings.display = on;
    Impl::Rebuild(name, *logger);
}

bool LogManager::Start() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->reloader.joinable()) return false;
    impl_->stopping = false;
    // The new thread first needs the mutex held here, so its loop begins after Start has returned
    // the lock.
    impl_->reloader = std::thread([this] { impl_->ReloadLoop(); });
    return true;
}

void LogManager::SetAutoUpdate(std::chrono::milliseconds interval) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // At least 1 ms, since a zero or negative wait would make the loop read the file without a
        // pause.
        impl_->interval = std::max(interval, std::chrono::milliseconds(1));
    }
    impl_->wake.notify_all();
}

void LogManager::Stop() {
    std::thread reloader;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
        // Moving the thread out under the lock lets one caller join it and leaves reloader empty,
        // so Start can run again later.
        reloader = std::move(impl_->reloader);
    }
    impl_->wake.notify_all();
    // Joined without the mutex, which the loop needs in order to wake and see stopping.
    if (reloader.joinable() && reloader.get_id() != std::this_thread::get_id()) reloader.join();
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (auto& entry : impl_->loggers) {
        if (entry.second->sink) entry.second->sink->flush();
    }
}

bool LogManager::IsEnabled(const std::string& name, LogLevel level) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Impl::Logger* logger = impl_->Find(name);
    if (!logger) return false;
    const int threshold = logger->threshold.load();
    // The first test keeps a disabled logger shut: with threshold -1 the second would pass every
    // level. With threshold 3 (Warn), Info (2) is refused and Error (4) taken.
    return threshold >= 0 && static_cast<int>(level) >= threshold;
}

void LogManager::Write(const std::string& name, LogLevel level, const char* file, int line,
                       const std::string& text) {
    std::shared_ptr<spdlog::logger> sink;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        const Impl::Logger* logger = impl_->Find(name);
        if (!logger) return;
        const int threshold = logger->threshold.load();
        if (threshold < 0 || static_cast<int>(level) < threshold) return;
        sink = logger->sink;
    }
    // Runs outside the mutex, so slow output does not hold up other loggers. The text is an
    // argument to "{}" and not the format itself, so braces in it are printed as they are.
    sink->log(spdlog::source_loc{file ? file : "", line, ""}, ToSpd(level), "{}", text);
}

uint64_t LogManager::ConfigGeneration() const { return impl_->generation.load(); }

} // namespace platform
