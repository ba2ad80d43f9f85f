#pragma once
// Stand-ins for the views and dialogs whose pages are not built yet: each shows its class name,
// so the menu, the registry and the containers work end to end. A page replaces its placeholder by
// a class of the same name.
#include "CViewBaseWnd.h"

#include "framework/zv/zvDialog.h"

class CPlaceholderView : public CViewBaseWnd {
public:
    explicit CPlaceholderView(const wchar_t* name) : name_(name) {}
    const wchar_t* Name() const { return name_; }

protected:
    void BuildUI() override;

private:
    const wchar_t* name_;
};

class CPlaceholderDialog : public zvDialog {
public:
    explicit CPlaceholderDialog(const wchar_t* name);
    const wchar_t* Name() const { return name_; }

protected:
    void BuildUI() override;

private:
    const wchar_t* name_;
};

#define NORRIM_PLACEHOLDER_VIEW(Name)                                                               \
    class Name : public CPlaceholderView {                                                          \
    public:                                                                                         \
        Name() : CPlaceholderView(L## #Name) {}                                                     \
    };

#define NORRIM_PLACEHOLDER_DIALOG(Name)                                                             \
    class Name : public CPlaceholderDialog {                                                        \
    public:                                                                                         \
        Name() : CPlaceholderDialog(L## #Name) {}                                                   \
    };
