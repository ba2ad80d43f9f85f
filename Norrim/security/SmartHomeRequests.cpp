/*
 * Builds the XML requests that read the smart-home lists and change a switch. HomeRequest starts
 * each one with the section, the command and the device id held by the application, and the public
 * functions then add the fields of their command. The caller owns the returned request and has to
 * send it.
 */
#include "SmartHomeRequests.h"

#include "framework/CNorrimApp.h"

namespace {

std::unique_ptr<TypedXmlRequest> HomeRequest(const char* command) {
    return std::make_unique<TypedXmlRequest>("Home", command, GetNorrimApp().m_strDeviceId);
}

// <Name>STR,<bytes>|<UTF-8 name></Name>
void AddName(TypedXmlRequest& request, const char* element, const std::string& utf8) {
    // The tag counts UTF-8 bytes after the cut, although the text is handed over as wide
    // characters: a name of one two-byte character gives STR,2.
    const std::string name = CutUtf8(utf8);
    const std::string tag = "STR," + std::to_string(name.size());
    request.Typed(element, tag.c_str(), CString(Utf8ToWideText(name)));
}

}  // namespace

std::string CutUtf8(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] exists because the text is longer than maxBytes. With a limit of 255 and a
    // three-byte character at bytes 254 to 256, end moves from 255 to 254 and the whole character
    // is dropped.
    size_t end = maxBytes;
    // Back over the continuation bytes of the character that would be cut.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::unique_ptr<TypedXmlRequest> AreaListRequest() {
    auto r = HomeRequest("AreaList");
    r->Placeholder("Total").S32("Offset", 0, 1, 0).Placeholder("Ln");
    return r;
}

std::unique_ptr<TypedXmlRequest> DevListRequest() {
    auto r = HomeRequest("DevList");
    r->Placeholder("Total").S32("Offset", 0, 1, 0).Placeholder("Ln");
    return r;
}

std::unique_ptr<TypedXmlRequest> CtrlDevRequest(int gang, int devNo, int onOff) {
    auto r = HomeRequest("CtrlDev");
    r->S32("Index", 0, gang, gang).S32("DevNo", 0, devNo, devNo).S32("OnOffStatus", gang == 0 ? onOff : 0, onOff, onOff);
    return r;
}

std::unique_ptr<TypedXmlRequest> AutoCloseRequest(int devNo, int areaNo, int delay, bool enable) {
    auto r = HomeRequest("EditDev");
    r->S32("DevNo", 0, devNo, devNo).S32("AreaNo", 0, areaNo, areaNo).S32("OpenDelay", 0, delay, delay).Bool("AutoCloseEnable", enable);
    return r;
}

std::unique_ptr<TypedXmlRequest> RenameRequest(int devNo, int areaNo, int sn, const std::string& name,
                                               const std::vector<std::string>& nodeNames) {
    auto r = HomeRequest("EditDev");
    r->S32("DevNo", 0, devNo, devNo).S32("AreaNo", 0, areaNo, areaNo).Utf8Names();
    AddName(*r, "Name", name);
    // Ln carries sn as given and is not counted from nodeNames, so the two agree only if the
    // caller passes matching values.
    r->S32("Ln", 0, sn, sn);
    for (size_t k = 0; k < nodeNames.size(); ++k) {
        r->BeginGroup(("L" + std::to_string(k)).c_str());
        AddName(*r, "NodeName", nodeNames[k]);
        r->EndGroup();
    }
    return r;
}
