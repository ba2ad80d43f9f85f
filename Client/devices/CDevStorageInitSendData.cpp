/*
 * Starts a batch tied to one area, with empty device lists and nothing sent.
 */
#include "CDevStorageInitSendData.h"

#include "QClubAddDevWidget.h"

CDevStorageInitSendData::CDevStorageInitSendData(QClubAddDevWidget* owner, int areaId, QObject* parent)
    : QSendToServerBuffer(parent), m_pOwner(owner), m_nAreaId(areaId) {}

CDevStorageInitSendData::~CDevStorageInitSendData() = default;
