/*
 * Keeps an account id and a dialog pointer with the request.
 */
#include "QGetCheckCodeSendData.h"

QGetCheckCodeSendData::QGetCheckCodeSendData(const QString& accountId, QRegUserDialog* dialog, QObject* parent)
    : QSendToServerBuffer(parent), m_pDialog(dialog), m_strAccountId(accountId) {}
