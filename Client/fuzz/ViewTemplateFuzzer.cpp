// Split templates of the preview grid as the settings file holds them: any text is a template or
// nothing, and a template lays out only what its grid holds.
#include "ViewModelTemplate.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    ViewModelTemplate::HasFiveFields(text);
    ViewModelTemplate::Caption(text);
    const auto parsed = ViewModelTemplate::Parse(text);
    if (!parsed) return 0;
    if (parsed->rowStretch.size() != parsed->rows || parsed->columnStretch.size() != parsed->columns) std::abort();
    if (parsed->paneCount < 0 || parsed->paneCount > ViewModelTemplate::MaxPanes) std::abort();
    if (parsed->placements.size() > ViewModelTemplate::MaxPanes) std::abort();
    for (const auto& p : parsed->placements)
        if (p.row < 0 || p.column < 0 || p.rowSpan < 1 || p.columnSpan < 1) std::abort();
    return 0;
}
