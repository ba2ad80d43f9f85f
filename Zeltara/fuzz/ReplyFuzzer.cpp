// Any reply text must go through the page side's readers without a crash or a read past the reply:
// the reply is cut to what a page takes (1023 bytes, then its zero), parsed, its command found, its
// fields read flat and with list lines, each value taken as text and as a number, and each read as
// the hex of a name.
#include "framework/AlarmTexts.h"

#include "typedxml/ReplyFields.h"
#include "typedxml/TextConversions.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kReplyLimit = 1023;
    if (size > kReplyLimit) return 0;
    std::vector<char> reply(size + 1, 0);
    std::memcpy(reply.data(), data, size);
    ParseReply(reply.data(), [](const std::string& command, pugi::xml_node root) {
        for (const FieldMap& fields : {ReadFields(root), ReadFieldsWithList(root)}) {
            IsSuccessReply(fields);
            for (const auto& [name, text] : fields.All()) {
                const std::string value = GetFieldValue(text);
                if (value.size() > text.size()) __builtin_trap();
                GetIntValue(text);
                CString decoded;
                HexToText(AnsiToWide(value.c_str()), decoded);
            }
        }
        (void)command;
    });
    return 0;
}
