#pragma once
#include <QString>

namespace platform {
class RegistryStore;
}

// The start-up steps of the operator program that come before the platform library (main runs
// them in order).
namespace ClientStartup {

// Browser emulation value for the map pages: 9999 for exactly "baidu", else 10000.
int BrowserEmulationValue(const QString& mapType);
// Writes it under the fixed value name "Client.exe"; a refused write is ignored.
void WriteBrowserEmulation(const QString& mapType, const platform::RegistryStore& registry);

// The program folder and its "/plugins" folder, in this order, become the library paths.
void SetLibraryPaths();

// Every "var mapType = " line of the map pages beside the program becomes "var mapType = '<type>';".
void RewriteMapType(const QString& mapType);

// Empty or missing sound keys get their file in the sound folder; every key is written back.
void ApplyDefaultSoundFiles();

} // namespace ClientStartup
