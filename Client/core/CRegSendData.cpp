/*
 * Keeps the dialog's pointer and its own copy of the record.
 */
#include "CRegSendData.h"

CRegSendData::CRegSendData(QRegUserDialog* dialog, const _REGNEWACCOUNTINFO& info, QObject* parent)
    : QSendToServerBuffer(parent), m_pDialog(dialog), m_info(info) {}
