#pragma once
class MainWidget;

// Connects the maps to the pages of other folders as those land: the live alarm list (alarm
// pick-up from the map), the device trees (a device's terminal-user page), the live view (the
// preview dialog) and device administration (the picked position). Until a page lands its link
// stays empty and the map's command does nothing.
void InstallMainWindowMapLinks(MainWidget* window);
