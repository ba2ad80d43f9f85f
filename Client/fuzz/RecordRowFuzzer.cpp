// Platform records as they arrive: every row kind takes its fixed-size record from any bytes, and
// the field readers take any field at any offset and width, without reading outside the record.
// The input's first byte picks the row kind, the next four the field read; the rest is the record
// (cut or zero-padded to the row's size, in a buffer of exactly that size).
#include "CTreeItemAccountData.h"
#include "CTreeItemAlarmLogData.h"
#include "CTreeItemDevExpiredData.h"
#include "CTreeItemDevOnOfflineLogData.h"
#include "CTreeItemPayLogData.h"
#include "CTreeItemPredistributionData.h"
#include "RecordField.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

template <class Row>
std::unique_ptr<CRecordRowData> Make(const uint8_t* data, size_t size) {
    std::vector<char> record(Row::RecordBytes, 0);
    std::copy(data, data + std::min(size, record.size()), record.begin());
    auto row = std::make_unique<Row>(record.data());
    if (row->RecordSize() != size_t(Row::RecordBytes)) std::abort();
    return row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const uint8_t kind = data[0];
    const size_t offset = data[1] | size_t(data[2]) << 8;
    const size_t width = data[3] | size_t(data[4]) << 8;
    data += 5;
    size -= 5;

    std::unique_ptr<CRecordRowData> row;
    switch (kind % 6) {
    case 0: row = Make<CTreeItemAccountData>(data, size); break;
    case 1: row = Make<CTreeItemPredistributionData>(data, size); break;
    case 2: row = Make<CTreeItemAlarmLogData>(data, size); break;
    case 3: row = Make<CTreeItemDevOnOfflineLogData>(data, size); break;
    case 4: row = Make<CTreeItemDevExpiredData>(data, size); break;
    default: row = Make<CTreeItemPayLogData>(data, size); break;
    }
    volatile int seen = row->m_strID.size() + row->m_strName.size();
    (void)seen;

    // The field readers over the bare input: an exact-size copy, so a read past it is caught.
    std::vector<char> exact(data, data + size);
    const char* rec = exact.empty() ? nullptr : exact.data();
    const QString text = record::Text(rec, exact.size(), offset, width);
    if (offset >= exact.size() && !text.isEmpty()) std::abort();
    if (width <= exact.size()) record::FieldText(rec, width);
    record::Value<int64_t>(rec, exact.size(), offset);
    record::SplitChannelNames(text);
    record::WithoutSign(text);
    // What is written into a field always fits with its terminator, and reads back as a prefix.
    std::vector<char> field(1 + width % 64, 'x');
    record::WriteText(field.data(), field.size(), text);
    if (field.back() != 0) std::abort();
    const QString readBack = record::FieldText(field.data(), field.size());
    if (!readBack.isEmpty() && !text.startsWith(readBack)) std::abort();  // a null text starts with nothing
    return 0;
}
