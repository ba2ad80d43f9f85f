#pragma once

// What the panels of the main window ask of the main window and of the login session. The main
// window implements it and registers itself for its lifetime, clearing the registration before it
// is torn down so that nothing reaches a window that is going away.
class PanelHost
{
public:
    virtual ~PanelHost();

    // Shows the hidden message panel with its animation, or hides the visible one.
    virtual void ToggleMsgPanel() = 0;
    // Switches to the log page on its unread-alarm list and starts that query.
    virtual void OnShowUnReadMsgSlot() = 0;
    // Shows one step of a guided tour (the tour driver lives with the main window).
    virtual void ShowGuideStep(int task, int step) = 0;
    // User type of the logged-in account (1 super, 2 area, 3 operations, ... 9 retail).
    virtual int CurrentUserType() const = 0;

    static PanelHost* Instance();
    static void Register(PanelHost* host);
    // Clears the registration only when it still names this host.
    static void Unregister(PanelHost* host);
};
