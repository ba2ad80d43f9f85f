#pragma once
// Root class of the library: a class-info record per class, a reference count and a name.
#include <atomic>
#include <cstdint>
#include <string>

namespace halvik {

class CNameObject;

// One static record per class. A class without a record of its own answers with its nearest
// ancestor's: every connection class answers "CIOBase".
struct CClassInfo {
    const char* name;
    const CClassInfo* base;
    CNameObject* (*create)();
};

#define HALVIK_DECLARE_CLASS_INFO()                                                                \
public:                                                                                            \
    static const CClassInfo classInfo;                                                             \
    const CClassInfo* GetClassInfo() const override { return &classInfo; }

#define HALVIK_DEFINE_CLASS_INFO(Class, Base) const CClassInfo Class::classInfo = {#Class, &Base::classInfo, nullptr};

class CNameObject {
public:
    static const CClassInfo classInfo;

    CNameObject() = default;
    CNameObject(const CNameObject&) = delete;
    CNameObject& operator=(const CNameObject&) = delete;
    virtual ~CNameObject() = default;

    virtual const CClassInfo* GetClassInfo() const { return &classInfo; }
    // Releases memory the object owns; the object stays usable.
    virtual void Free() {}
    // Drops one reference and destroys the object at 0 or below. Objects owned elsewhere (the
    // connections, owned by their pools) override it with nothing.
    virtual void Release();
    void AddRef() { refCount_.fetch_add(1); }
    // Copies the other object's value.
    virtual bool CopyValueFrom(const CNameObject& other);
    // Takes over the other object's name, id and value; the other keeps no id.
    virtual bool TakeOver(CNameObject& other);

    int GetId() const { return id_; }
    void SetId(int id) { id_ = id; }
    int GetValue() const { return value_; }
    void SetValue(int value) { value_ = value; }
    int GetRefCount() const { return refCount_.load(); }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    // True when the object's class is, or derives from, the class of the record.
    bool IsKindOf(const CClassInfo* info) const;

protected:
    int id_ = 0;
    std::atomic<int> refCount_{1};
    int value_ = 0;
    std::string name_;
};

// The process-wide registry of class records by name. Only the root class registers; the
// registry lives while at least one registration does.
class CClassRegistration {
public:
    explicit CClassRegistration(const CClassInfo* info);
    ~CClassRegistration();
    CClassRegistration(const CClassRegistration&) = delete;
    CClassRegistration& operator=(const CClassRegistration&) = delete;

    static const CClassInfo* Find(const std::string& name);
};

} // namespace halvik
