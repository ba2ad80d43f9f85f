#pragma once
#include "MapBrowser.h"

#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWebEngineView;
class QWebEnginePage;
class QWebEngineProfile;

// A map browser over QWebEngineView. Navigations the page asks for reach CommandSignal before
// they happen; script dialogs are suppressed, as the pages run unattended.
class WebEngineMapBrowser : public MapBrowser {
    Q_OBJECT
public:
    explicit WebEngineMapBrowser(QWidget* parent = nullptr);
    ~WebEngineMapBrowser() override;

    void Load(const QString& pathOrAddress) override;
    void RunScript(const QString& script) override;
    void DiscardPendingScripts(const std::function<bool(const QString&)>& which) override;
    // Runs script and hands its result to done (on the GUI thread, later); starts the engine.
    void Evaluate(const QString& script, std::function<void(const QVariant&)> done);
    // Null until the engine has started (the browser first shown, or a script evaluated).
    QWebEngineView* View() const { return m_pView; }
    bool IsStarted() const { return m_pView != nullptr; }

    // The address of a navigation as the pages' commands are parsed from it.
    static QString AddressOf(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Start();
    void OnLoadFinished(bool ok);
    void Evaluate(const QString& script, std::function<void(const QVariant&)> done, bool start);

    struct PendingScript {
        QString script;
        std::function<void(const QVariant&)> done;
    };

    QWidget* m_pHost = nullptr;
    QWidget* m_pContainer = nullptr;
    QWebEngineView* m_pView = nullptr;
    QWebEngineProfile* m_pProfile = nullptr;
    QWebEnginePage* m_pPage = nullptr;
    QUrl m_address;
    bool m_bPageReady = false;
    QList<PendingScript> m_pendingScripts;
};
