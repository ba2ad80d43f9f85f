#pragma once
#include "MapBrowser.h"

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
    // Runs script and hands its result to done (on the GUI thread, later).
    void Evaluate(const QString& script, std::function<void(const QVariant&)> done);
    QWebEngineView* View() const { return m_pView; }

    // The address of a navigation as the pages' commands are parsed from it.
    static QString AddressOf(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_pHost;
    QWidget* m_pContainer = nullptr;
    QWebEngineView* m_pView;
    QWebEngineProfile* m_pProfile;
    QWebEnginePage* m_pPage;
};
