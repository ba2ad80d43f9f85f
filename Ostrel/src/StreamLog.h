#pragma once

// Ostrel's log: the logger "stream", configured by "log.cfg" in the current folder, shown on
// standard output, the configuration re-read every 5 seconds.
class StreamLog {
public:
    static constexpr const char* kLoggerName = "stream";
    static constexpr const char* kConfigFile = "log.cfg";
    static constexpr int kReloadSeconds = 5;

    static void Setup();
};
