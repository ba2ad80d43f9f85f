#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

#include "TreeNodeType.h"

// Payload of one row in any tree or list model of the client. Row kinds of the pages derive from it.
class CtreeitemData {
public:
    CtreeitemData();
    // Copies the identity of the row (1-7, extra list, device kind, area flag); the extra text and
    // the two pairs of page words start afresh.
    CtreeitemData(const CtreeitemData& other);
    CtreeitemData& operator=(const CtreeitemData&) = delete;
    virtual ~CtreeitemData();

    QString m_strID;          // device id, or account id of user rows
    QString m_strName;
    int32_t m_nNumber = 0;    // channel number of channel rows
    int32_t m_nNodeType = TreeNodeArea;  // TreeNodeType
    int32_t m_nID = 0;        // set by the creator: area id, or the id used to find the parent
    bool m_bFlag = false;
    int32_t m_nParentID = 0;  // parent area, or the device's numeric id for a channel row
    QString m_strExtra;
    QStringList m_listExtra;
    uint32_t m_nDevKind = 0;  // device-information word; its top byte is the device class
    int32_t m_nValue1 = -1;
    int32_t m_nValue2 = -1;
    int32_t m_nValue3 = 0;
    int32_t m_nValue4 = 0;
    bool m_bAreaFlag = false; // set on area rows; device rows copy it from their source
};
