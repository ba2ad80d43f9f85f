#pragma once
// The typed XML requests of the smart-home windows (section Home) for the open dialog's device:
// the area list, the switch list, a gang switched on or off, the automatic closing of a switch and
// the renaming of a switch and its gangs. Names travel as UTF-8, at most kMaxSmartNameBytes each
// (the device keeps them in 256-byte fields).
#include "typedxml/TypedXmlRequest.h"

#include <memory>
#include <string>
#include <vector>

constexpr size_t kMaxSmartNameBytes = 255;

// The leading whole characters of a UTF-8 text that fit maxBytes bytes (a cut never splits a
// character).
std::string CutUtf8(const std::string& text, size_t maxBytes = kMaxSmartNameBytes);

std::unique_ptr<TypedXmlRequest> AreaListRequest();
std::unique_ptr<TypedXmlRequest> DevListRequest();
// Gang k (0-7) of switch devNo to on (1) or off (2); gang 1's OnOffStatus carries the value as its
// minimum too.
std::unique_ptr<TypedXmlRequest> CtrlDevRequest(int gang, int devNo, int onOff);
std::unique_ptr<TypedXmlRequest> AutoCloseRequest(int devNo, int areaNo, int delay, bool enable);
// Names in UTF-8, cut to kMaxSmartNameBytes; one line per node name, L0, L1 ... in order.
std::unique_ptr<TypedXmlRequest> RenameRequest(int devNo, int areaNo, int sn, const std::string& name,
                                               const std::vector<std::string>& nodeNames);
