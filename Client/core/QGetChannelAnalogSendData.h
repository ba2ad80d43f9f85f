#pragma once
#include "QSendToServerBuffer.h"

class MainWidget;

// The main window's read or write of a channel's colour values.
class QGetChannelAnalogSendData : public QSendToServerBuffer {
    Q_OBJECT
public:
    QGetChannelAnalogSendData(int32_t a, int32_t b, int32_t c, int32_t d, MainWidget* owner,
                              QObject* parent = nullptr);
    ~QGetChannelAnalogSendData() override;

    MainWidget* m_pOwner;
    int32_t m_nA;
    int32_t m_nB;
    int32_t m_nC;
    int32_t m_nD;
};
