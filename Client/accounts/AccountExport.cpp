/*
 * Keeps one factory for the whole process, empty until set; the getter returns a reference, so
 * later replacements show through it.
 */
#include "AccountExport.h"

namespace {
AccountExportFactory& Factory() {
    static AccountExportFactory factory;
    return factory;
}
}  // namespace

void SetAccountExportFactory(AccountExportFactory factory) { Factory() = std::move(factory); }

const AccountExportFactory& accountExportFactory() { return Factory(); }
