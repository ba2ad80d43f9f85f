/*
 * Holds the main window pointer, null until a window publishes itself.
 */
#include "MainWindowLink.h"

MainWindowLink* g_pMainWindowLink = nullptr;
