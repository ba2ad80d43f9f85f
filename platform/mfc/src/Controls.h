#pragma once
// Makers of the control windows, by class name (lower case).
#include "WindowHost.h"

namespace mfc_internal {
WindowHost* CreateSimpleControlHost(const std::wstring& name, QWidget* parent);
WindowHost* CreateListControlHost(const std::wstring& name, QWidget* parent);
// Applies the creation styles once the host knows them.
void AfterControlCreated(WindowHost* host);
void AfterListControlCreated(WindowHost* host);
}  // namespace mfc_internal
