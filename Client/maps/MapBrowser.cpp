#include "MapBrowser.h"

#include "MapWebEngine.h"

namespace {

// Shows nothing and drops every script: the browser of processes that never prepared the web
// engine (pages tested without their maps).
class InertMapBrowser : public MapBrowser {
public:
    explicit InertMapBrowser(QWidget* parent) : MapBrowser(parent) {}
    void Load(const QString&) override {}
    void RunScript(const QString&) override {}
};

MapBrowser::Factory& InstalledFactory() {
    static MapBrowser::Factory factory;
    return factory;
}

} // namespace

MapBrowser* MapBrowser::Create(QWidget* parent) {
    if (InstalledFactory())
        return InstalledFactory()(parent);
    if (MapWebEngine::IsPrepared())
        return MapWebEngine::CreateBrowser(parent);
    return new InertMapBrowser(parent);
}

void MapBrowser::SetFactory(Factory factory) { InstalledFactory() = std::move(factory); }
