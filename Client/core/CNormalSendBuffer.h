#pragma once
#include "QSendToServerBuffer.h"

#include <QPointer>
#include <QString>

// The general pending request of many pages; each page gives the values its own meaning.
class CNormalSendBuffer : public QSendToServerBuffer {
    Q_OBJECT
public:
    CNormalSendBuffer(const QString& devID, QObject* owner, int32_t a, int32_t b, int32_t c,
                      QObject* parent = nullptr);
    ~CNormalSendBuffer() override;

    QString m_strDevID;
    int32_t m_nA;
    int32_t m_nB;
    int32_t m_nC;
    int32_t m_nD = 0;
    int32_t m_nPageValue1 = 0;
    int32_t m_nValue1 = -1;
    int32_t m_nValue2 = -1;
    int32_t m_nValue3 = 0;
    int32_t m_nValue4 = 0;
    int32_t m_nPageValue2 = 0;
    bool m_bFlag = false;
    QObject* m_pOwner;  // whose result signal the callback emits
    QString m_strText1;
    QString m_strText2;
    QString m_strText3;
    QString m_strText4;
    int32_t m_nPageValue3 = 0;
    // The object the request acts on (a pane, a row's holder); null once that object is gone.
    QPointer<QObject> m_pTarget;
    void* m_hSession = nullptr;  // a stream session the request works with
};
