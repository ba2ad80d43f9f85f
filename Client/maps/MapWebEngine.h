#pragma once
class MapBrowser;
class QWidget;

// Qt WebEngine as the map pages' browser. The engine must be prepared before the application
// object exists: the OpenGL contexts are shared, the page commands become URL schemes the engine
// hands to the program, and a process running as root (where Chromium refuses its sandbox) runs
// without it and renders in software.
namespace MapWebEngine {
void PrepareProcess();
bool IsPrepared();
MapBrowser* CreateBrowser(QWidget* parent);
} // namespace MapWebEngine
