#pragma once
#include <QObject>
#include <cstdint>

class QTimer;

// A platform request waiting for its answer on the GUI side. The page that sends it starts the
// timer (100 ms) to poll for the time-out; the request id, not the pointer, travels to the
// platform library, so a late answer finds no entry instead of a deleted object.
class QSendToServerBuffer : public QObject {
    Q_OBJECT
public:
    explicit QSendToServerBuffer(QObject* parent = nullptr);
    ~QSendToServerBuffer() override;

    QTimer* m_pTimer;
    uint32_t m_nStartTick = 0;  // tick count when the request was issued; 0 before
    uint64_t m_nRequestID = 0;  // written by FindRequest
};
