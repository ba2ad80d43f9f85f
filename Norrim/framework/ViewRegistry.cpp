/*
 * Maps view ids to factories and makes views by id, with one mutex around both the map and the
 * list that keeps the order.
 */
#include "ViewRegistry.h"

#include <map>
#include <mutex>

namespace {
std::mutex g_registryLock;
std::map<int, ViewFactory>& Factories() {
    static auto* factories = new std::map<int, ViewFactory>();
    return *factories;
}
std::vector<int>& Order() {
    static auto* order = new std::vector<int>();
    return *order;
}
}  // namespace

bool RegisterViewFactory(int viewId, ViewFactory factory) {
    std::lock_guard<std::mutex> guard(g_registryLock);
    // An id joins the order list only after the map has accepted it, so the two hold the same ids
    // without duplicates.
    if (!factory || !Factories().emplace(viewId, factory).second) return false;
    Order().push_back(viewId);
    return true;
}

std::vector<int> RegisteredViewIds() {
    std::lock_guard<std::mutex> guard(g_registryLock);
    return Order();
}

CViewBaseWnd* CreateRegisteredView(HWND parent, int viewId) {
    // The mutex is not recursive, so a factory must not call back into the registry.
    std::lock_guard<std::mutex> guard(g_registryLock);
    auto it = Factories().find(viewId);
    return it == Factories().end() ? nullptr : it->second(parent, viewId, 0);
}
