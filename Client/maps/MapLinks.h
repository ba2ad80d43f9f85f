#pragma once
#include <QString>

#include <cstdint>
#include <functional>

class QSendToServerBuffer;
class QWidget;

// What the maps need of pages built in other folders of the program (alarm list, device trees,
// live view, device administration) and of the main window. The main window installs the real
// links; tests install their own. An empty link does nothing (and answers false or 0).
struct MapLinks {
    // The main window's closing flag and its copy of ViewModel/mode.
    std::function<bool()> isClosing;
    std::function<bool()> viewMode;
    // The logged-in operator's user type.
    std::function<int()> userType;
    // Opens the pick-up dialog of the live alarm with that id; false when there is none.
    std::function<bool(const QString& alarmId)> popupAlarmById;
    // The device's row in the active device tree opens the terminal-user device page.
    std::function<void(const QString& deviceId)> devActionFromMap;
    // A preview dialog of the device with parent; false when one is open already.
    std::function<bool(QWidget* parent, const QString& deviceId, const QString& name, const QString& latitude,
                       const QString& longitude)>
        previewDevice;
    // Hands a picked position to the page that asked for it (nothing for other openers).
    std::function<void(QWidget* opener, double longitude, double latitude, const QString& location)> setPositionData;
};

// The links in force; defaults read the main window through g_pMainWindowLink and the tree host.
MapLinks& mapLinks();
void ResetMapLinks();

namespace MapReplies {
// For callbacks on library threads: runs apply on the GUI thread with the request that is still
// registered under id. A request gone meanwhile (time-out, its page closed) drops the reply; the
// owner of a registered request is alive, as owners remove their requests when they go.
void Deliver(uint64_t id, std::function<void(QSendToServerBuffer* request)> apply);
} // namespace MapReplies
