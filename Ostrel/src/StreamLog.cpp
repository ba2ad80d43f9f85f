/*
 * Registers the stream logger with the process's log manager, loads its settings, starts it and
 * arms the periodic reload.
 */
#include "StreamLog.h"

#include <chrono>

#include "platform/LogManager.h"

void StreamLog::Setup() {
    platform::LogManager& logs = platform::LogManager::Instance();
    logs.CreateLogger(kLoggerName);
    logs.Config(kConfigFile);
    logs.SetLoggerDisplay(kLoggerName, true);
    logs.Start();
    logs.SetAutoUpdate(std::chrono::seconds(kReloadSeconds));
}
