#pragma once
#include "CNormalSendBuffer.h"
#include "PrePoint.h"

#include <memory>

// A save of a fisheye preset point: the general request (device id, operation in m_nA, the marker in
// m_pTarget) with the record it sends, which goes with the request whichever way it ends.
class PresetPointRequest : public CNormalSendBuffer
{
public:
    PresetPointRequest(const QString& devId, QObject* owner, int operation, QObject* parent)
        : CNormalSendBuffer(devId, owner, operation, 0, 0, parent)
    {
    }

    std::unique_ptr<PRE_POINT> m_pRecord;
};
