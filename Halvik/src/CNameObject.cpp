/*
 * Gives objects a name, id, value, reference count and class record, and keeps a registry of
 * records by name. Registrations fill the registry when constructed, and the last one destroyed
 * deletes it.
 */
#include "CNameObject.h"

#include <map>
#include <memory>
#include <mutex>

namespace halvik {

namespace {
CNameObject* CreateNameObject() { return new CNameObject; }

struct ClassRegistry {
    std::map<std::string, const CClassInfo*> byName;
    int registrations = 0;
};
std::mutex g_registryLock;
// A plain pointer is null before any constructor runs, so static registrations in other source
// files can come first.
ClassRegistry* g_registry = nullptr;
} // namespace

const CClassInfo CNameObject::classInfo = {"CNameObject", nullptr, &CreateNameObject};

void CNameObject::Release() {
    // fetch_sub returns the old count, so 1 gives 0 and deletes. The object must therefore come
    // from new.
    if (refCount_.fetch_sub(1) - 1 <= 0)
        delete this;
}

bool CNameObject::CopyValueFrom(const CNameObject& other) {
    // Name and id stay as they are.
    value_ = other.value_;
    return true;
}

bool CNameObject::TakeOver(CNameObject& other) {
    name_ = std::move(other.name_);
    // A moved-from string has unspecified content, hence the explicit clear.
    other.name_.clear();
    id_ = other.id_;
    value_ = other.value_;
    other.id_ = 0;
    return true;
}

bool CNameObject::IsKindOf(const CClassInfo* info) const {
    for (const CClassInfo* c = GetClassInfo(); c; c = c->base)
        if (c == info)
            return true;
    return false;
}

CClassRegistration::CClassRegistration(const CClassInfo* info) {
    std::lock_guard<std::mutex> lock(g_registryLock);
    if (!g_registry)
        g_registry = new ClassRegistry;
    g_registry->byName[info->name] = info;
    // Counts registrations, not names: registering one name twice keeps the later record but
    // counts 2.
    ++g_registry->registrations;
}

CClassRegistration::~CClassRegistration() {
    std::lock_guard<std::mutex> lock(g_registryLock);
    if (!g_registry)
        return;
    if (--g_registry->registrations <= 0) {
        delete g_registry;
        g_registry = nullptr;
    }
}

const CClassInfo* CClassRegistration::Find(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_registryLock);
    if (!g_registry)
        return nullptr;
    auto it = g_registry->byName.find(name);
    return it == g_registry->byName.end() ? nullptr : it->second;
}

} // namespace halvik
