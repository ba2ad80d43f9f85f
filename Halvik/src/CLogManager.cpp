/*
 * Routes formatted log lines to reference-counted printers chosen by number. LogImportant and
 * LogTo fetch the current manager and forward to Log, which finds the printer under the lock but
 * prints outside it. Without a manager or a matching printer the line is dropped and the result is
 * 0.
 */
#include "CLogManager.h"

#include "CFileLogPrinter.h"
#include "CVSOutputLogPrinter.h"

#include <atomic>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CLogManager, CNameObject)

namespace {
std::atomic<CLogManager*> g_instance{nullptr};
}

// "/opt/app" and "/opt/app/" both give "/opt/app/ImportantError".
std::string CLogManager::ImportantBaseName(const std::string& folder) {
    if (folder.empty())
        return "ImportantError";
    return folder.back() == '/' ? folder + "ImportantError" : folder + "/ImportantError";
}

CLogManager::CLogManager(const std::string& folder) {
    // The map takes over the first reference of each printer. The report logger gets none here, so
    // its lines are dropped until ReplacePrinter supplies one.
    printers_[kDebuggerLogger] = new CVSOutputLogPrinter;
    printers_[kImportantLogger] =
        new CFileLogPrinter(ImportantBaseName(folder), CFileLogPrinter::kAppend | CFileLogPrinter::kWriteThrough);
}

CLogManager::~CLogManager() {
    // Clears the global pointer only if it still names this manager, so a successor already set
    // stays in place.
    if (g_instance.load() == this)
        g_instance.store(nullptr);
    for (auto& entry : printers_)
        entry.second->Release();
    printers_.clear();
}

CLogManager* CLogManager::Instance() { return g_instance.load(); }

void CLogManager::SetInstance(CLogManager* manager) { g_instance.store(manager); }

int CLogManager::Log(int number, int reserved, int level, const char* format, va_list args) {
    ILogPrinter* printer = nullptr;
    {
        std::lock_guard<std::mutex> lock(lock_);
        auto it = printers_.find(number);
        if (it == printers_.end())
            return 0;
        printer = it->second;
        // A printer replaced while it prints stays alive until its line is written.
        printer->AddRef();
    }
    // Printing unlocked keeps a slow write from blocking other loggers. The argument list can be
    // consumed only once, so it can't be reused after this call.
    printer->Print(reserved, level, format, args);
    printer->Release();
    return 1;
}

ILogPrinter* CLogManager::ReplacePrinter(int number, ILogPrinter* printer) {
    std::lock_guard<std::mutex> lock(lock_);
    ILogPrinter* previous = nullptr;
    auto it = printers_.find(number);
    if (it != printers_.end()) {
        previous = it->second;
        printers_.erase(it);
    }
    if (printer)
        printers_[number] = printer;
    // Not released here: the caller now owns this reference and must release it, or the printer
    // leaks.
    return previous;
}

int LogImportant(int level, const char* format, ...) {
    CLogManager* manager = CLogManager::Instance();
    if (!manager)
        return 0;
    va_list args;
    va_start(args, format);
    int result = manager->Log(kImportantLogger, 0, level, format, args);
    va_end(args);
    return result;
}

int LogTo(int number, int level, const char* format, ...) {
    CLogManager* manager = CLogManager::Instance();
    if (!manager)
        return 0;
    va_list args;
    va_start(args, format);
    int result = manager->Log(number, 0, level, format, args);
    va_end(args);
    return result;
}

} // namespace halvik
