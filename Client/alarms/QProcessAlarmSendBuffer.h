#pragma once
#include <QByteArray>
#include <QPointer>

#include "COptLogData.h"
#include "Ostrel/OstrelRecords.h"
#include "QSendToServerBuffer.h"

class QPickupAlarmWidget;

// A pick-up (kind 1) or processing (kind 2) request waiting for the platform's answer.
//
// It names what the answer updates without holding their addresses: the operation row by its id,
// the alarm by the key the request carries (a live alarm, or a row of the log list). A list that
// was emptied or reloaded meanwhile, or a dialog that moved on to another alarm, then finds the
// alarm again by its key or not at all, instead of writing into a row that is gone.
class QProcessAlarmSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    QProcessAlarmSendBuffer(OptRecordId optLog, const _UPDATE_DEV_ALARMINFO_REQUEST& request,
                            QPickupAlarmWidget* dialog, QObject* parent = nullptr);
    ~QProcessAlarmSendBuffer() override;

    int Kind() const { return m_request.wKind; }
    // The first 16 bytes of the alarm record, as sent.
    QByteArray AlarmKey() const;
    QString Opinion() const;

    OptRecordId m_optLog;
    bool m_bLiveAlarm = false;  // a live alarm, else a row of the alarm log
    QPointer<QPickupAlarmWidget> m_pDialog;
    _UPDATE_DEV_ALARMINFO_REQUEST m_request;
};

// The 440-byte request: zeroed, the alarm key copied as it is, 1 at +17, the kind at +18 and the
// opinion as UTF-8 from +48 (cut at a character boundary; all zero when empty).
_UPDATE_DEV_ALARMINFO_REQUEST BuildUpdateAlarmRequest(const char* alarmKey16, int kind, const QString& opinion);
