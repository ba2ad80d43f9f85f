#pragma once
#include <QPointer>
#include <QString>

#include "QSendToServerBuffer.h"

class CtreeitemData;
class QDiyEditWidget;

// A pending channel rename. The channel row's payload is named for reference only: the result
// finds the row again by device and channel in the main device tree.
class QUpdateChnnlNameSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    QUpdateChnnlNameSendBuffer(QDiyEditWidget* owner, const QString& devId, int channel, const QString& name,
                               CtreeitemData* row, QObject* parent = nullptr);
    ~QUpdateChnnlNameSendBuffer() override;

    static constexpr int kTimeLimitMs = 5000;

    QPointer<QDiyEditWidget> m_pOwner;
    QString m_strDevID;
    int m_nChannel;
    QString m_strName;
    CtreeitemData* m_pRow;
};
