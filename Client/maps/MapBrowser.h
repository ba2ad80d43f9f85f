#pragma once
#include <QWidget>

#include <functional>

// The browser that shows one map page. The program runs page functions in it and receives the
// page's commands: a page calls the program by navigating to "Name:arguments", and the browser
// asks its receivers (CommandSignal) whether to cancel that navigation. Everything runs on the
// GUI thread.
class MapBrowser : public QWidget {
    Q_OBJECT
public:
    using Factory = std::function<MapBrowser*(QWidget* parent)>;

    explicit MapBrowser(QWidget* parent = nullptr) : QWidget(parent) {}

    // Shows a local file (a plain path) or an address.
    virtual void Load(const QString& pathOrAddress) = 0;
    // Runs one line of script in the page shown; no result, errors are ignored. A script sent
    // before the page has loaded may wait for it.
    virtual void RunScript(const QString& script) = 0;
    // Forgets the scripts still waiting for the page that which selects.
    virtual void DiscardPendingScripts(const std::function<bool(const QString&)>& which) { (void)which; }

    // A new browser from the process's factory: the Qt WebEngine browser once the program has
    // prepared for it (MapWebEngine::PrepareProcess), else one that shows nothing.
    static MapBrowser* Create(QWidget* parent);
    // Replaces the factory (tests); an empty factory restores the default.
    static void SetFactory(Factory factory);

signals:
    // The address the page asks to navigate to, as the browser reports it (percent-encoded). A
    // receiver that recognises a command sets *cancel; otherwise the navigation goes ahead.
    void CommandSignal(const QString& address, bool* cancel);
    void LoadFinishedSignal(bool ok);
};
