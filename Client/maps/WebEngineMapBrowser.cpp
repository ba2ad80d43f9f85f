#include "WebEngineMapBrowser.h"

#include "MapScript.h"
#include "MapWebEngine.h"
#include "OptionIni.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QHideEvent>
#include <QOpenGLWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QWindow>

#include <cstdlib>
#include <utility>
#include <unistd.h>

namespace {

// The commands of the map pages (case as the engine reports schemes: lower).
const char* const kCommandSchemes[] = {"loadok", "rmblastaddr", "popupalarmpickup", "devaction", "savepositiondata"};

bool g_prepared = false;

// A page's commands arrive as requests for the command schemes, from the frames the page makes
// for them; each is handed to the browser and then refused, so nothing is loaded.
class CommandSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    CommandSchemeHandler(WebEngineMapBrowser* browser, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), m_pBrowser(browser) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        bool cancel = false;
        emit m_pBrowser->CommandSignal(WebEngineMapBrowser::AddressOf(job->requestUrl()), &cancel);
        job->fail(QWebEngineUrlRequestJob::RequestAborted);
    }

private:
    WebEngineMapBrowser* m_pBrowser;
};

// The pages reach no network, but for the tile server's origin when one is set.
class TileOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    TileOnlyInterceptor(const QUrl& origin, QObject* parent) : QWebEngineUrlRequestInterceptor(parent), m_origin(origin) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ws") &&
            scheme != QLatin1String("wss") && scheme != QLatin1String("ftp"))
            return;
        const bool tile = m_origin.isValid() && scheme == m_origin.scheme() && url.host() == m_origin.host() &&
                          url.port(scheme == QLatin1String("https") ? 443 : 80) == m_origin.port();
        if (!tile)
            info.block(true);
    }

private:
    QUrl m_origin;
};

class MapWebPage : public QWebEnginePage {
public:
    MapWebPage(WebEngineMapBrowser* browser, QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent), m_pBrowser(browser) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        bool cancel = false;
        emit m_pBrowser->CommandSignal(WebEngineMapBrowser::AddressOf(url), &cancel);
        return !cancel;
    }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override {
        if (level == ErrorMessageLevel)
            qDebug() << "map page:" << source << line << message;
    }

private:
    WebEngineMapBrowser* m_pBrowser;
};

} // namespace

void MapWebEngine::PrepareProcess() {
    if (g_prepared)
        return;
    g_prepared = true;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium refuses to start its sandbox as root; the pages are the program's own local files.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Software rendering: the maps need no GPU, and servers and CI have none.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu"))
        flags += flags.isEmpty() ? "--disable-gpu" : " --disable-gpu";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // The engine hands navigations to schemes it knows to the page; the command names become
    // schemes of their own so that they reach acceptNavigationRequest.
    for (const char* name : kCommandSchemes) {
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

bool MapWebEngine::IsPrepared() { return g_prepared; }

MapBrowser* MapWebEngine::CreateBrowser(QWidget* parent) { return new WebEngineMapBrowser(parent); }

WebEngineMapBrowser::WebEngineMapBrowser(QWidget* parent) : MapBrowser(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// The engine starts with the first browser shown: its helper processes and the engine's own memory
// cost several hundred megabytes, and an operator may never open a map.
void WebEngineMapBrowser::Start() {
    if (m_pView)
        return;
    m_pHost = new QWidget;
    m_pView = new QWebEngineView(m_pHost);
    m_pProfile = new QWebEngineProfile(this);

    // A profile of its own (kept in memory only), so that its command handlers know this browser.
    auto* handler = new CommandSchemeHandler(this, m_pProfile);
    for (const char* name : kCommandSchemes)
        m_pProfile->installUrlSchemeHandler(name, handler);
    m_pPage = new MapWebPage(this, m_pProfile, m_pView);
    // The engine composes its window through the GPU interface; in the main window that would switch
    // the whole window to that composition, and the live view's native video tiles would lose what
    // Qt paints in them. The view keeps a window of its own, embedded here.
    auto* hostLayout = new QVBoxLayout(m_pHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->addWidget(m_pView);
    // The engine's widget appears only once a page loads; were the window made before it, Qt would
    // remake the window then, under its container. An idle GL widget makes it the right kind at once.
    (new QOpenGLWidget(m_pHost))->hide();
    m_pHost->setAttribute(Qt::WA_NativeWindow);
    m_pHost->winId();
    m_pContainer = QWidget::createWindowContainer(m_pHost->windowHandle(), this);
    // The container takes drags to hand them to its window, whose widgets hand them back to the
    // container: a drag over the map (a device from the tree) recursed until the stack overflowed.
    // No map takes a drop, so the container takes no drag at all.
    m_pContainer->setAcceptDrops(false);
    layout()->addWidget(m_pContainer);
    m_pView->setPage(m_pPage);
    m_pView->setContextMenuPolicy(Qt::NoContextMenu);
    QWebEngineSettings* settings = m_pPage->settings();
    // Local pages read their scripts and js/dev-data.js beside them; nothing reaches the network.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    // An operator's tile server (Others/strTileServer, an {z}/{x}/{y} address) draws the base
    // layer, from its origin alone; without one the pages draw their own.
    const QString tiles = OptionIni::Value("Others/strTileServer", QString()).toString();
    const QUrl origin = MapScript::TileServerOrigin(tiles);
    m_pProfile->setUrlRequestInterceptor(new TileOnlyInterceptor(origin, m_pProfile));
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, origin.isValid());
    if (origin.isValid()) {
        QWebEngineScript source;
        source.setName("mapTileSource");
        source.setInjectionPoint(QWebEngineScript::DocumentCreation);
        source.setWorldId(QWebEngineScript::MainWorld);
        const QString attribution = OptionIni::Value("Others/strTileAttribution", QString()).toString();
        source.setSourceCode(MapScript::TileSourceScript(tiles, attribution.isEmpty() ? origin.host() : attribution));
        m_pPage->scripts().insert(source);
    } else if (!tiles.trimmed().isEmpty()) {
        qDebug() << "map tile server ignored:" << tiles;
    }
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    setFocusProxy(m_pView);
    connect(m_pPage, &QWebEnginePage::loadFinished, this, &WebEngineMapBrowser::OnLoadFinished);
    if (hasFocus())
        m_pView->setFocus(Qt::OtherFocusReason);
    if (!m_address.isEmpty())
        m_pPage->load(m_address);
}

WebEngineMapBrowser::~WebEngineMapBrowser() {
    // The page goes before the profile it was made with; the view's window before its container.
    delete m_pHost;
}

QString WebEngineMapBrowser::AddressOf(const QUrl& url) { return QString::fromLatin1(url.toEncoded()); }

void WebEngineMapBrowser::showEvent(QShowEvent* event) {
    MapBrowser::showEvent(event);
    Start();
    // The container shows the engine's window through its widget, and a widget that counts as
    // shown already is not shown again: a browser first shown after its page was hidden (the
    // second map of a stack) kept an unmapped window, and its page never appeared.
    QWindow* window = m_pHost->windowHandle();
    m_pContainer->show();
    m_pHost->show();
    m_pHost->resize(m_pContainer->size());  // a shown top-level widget takes its own size hint
    if (window && !window->isVisible())
        window->show();
}

// The engine's window loses its picture while unmapped and the engine draws anew only for a page it
// sees hidden and shown again: the view hides with the browser, so the map shows again as it was.
void WebEngineMapBrowser::hideEvent(QHideEvent* event) {
    MapBrowser::hideEvent(event);
    if (m_pHost && !event->spontaneous())
        m_pHost->hide();
}

void WebEngineMapBrowser::Load(const QString& pathOrAddress) {
    const QUrl address(pathOrAddress);
    // A plain path (no scheme, or a one-letter drive-like scheme) is a local file.
    m_address = address.scheme().size() > 1 ? address : QUrl::fromLocalFile(QFileInfo(pathOrAddress).absoluteFilePath());
    m_bPageReady = false;
    if (m_pPage)
        m_pPage->load(m_address);
}

// Scripts sent before the engine has started or while the page loads wait for the page, in order:
// the markers of alarms that came before the map was first shown are on it when it shows.
void WebEngineMapBrowser::RunScript(const QString& script) { Evaluate(script, nullptr, false); }

void WebEngineMapBrowser::DiscardPendingScripts(const std::function<bool(const QString&)>& which) {
    m_pendingScripts.removeIf([&which](const PendingScript& pending) { return which(pending.script); });
}

void WebEngineMapBrowser::OnLoadFinished(bool ok) {
    m_bPageReady = true;
    const QList<PendingScript> scripts = std::exchange(m_pendingScripts, {});
    for (const PendingScript& pending : scripts)
        Evaluate(pending.script, pending.done, false);
    emit LoadFinishedSignal(ok);
}

void WebEngineMapBrowser::Evaluate(const QString& script, std::function<void(const QVariant&)> done) {
    Evaluate(script, std::move(done), true);
}

// Scripts sent before the engine has started or while the page loads wait for the page, in order:
// the markers of alarms that came before the map was first shown are on it when it shows.
void WebEngineMapBrowser::Evaluate(const QString& script, std::function<void(const QVariant&)> done, bool start) {
    if (start)
        Start();
    if (!m_pPage || !m_bPageReady) {
        m_pendingScripts.append({script, std::move(done)});
        return;
    }
    if (!done) {
        m_pPage->runJavaScript(script);
        return;
    }
    m_pPage->runJavaScript(script, [done](const QVariant& result) { done(result); });
}
