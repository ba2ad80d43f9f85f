/*
 * Stores four integers and an owner pointer exactly as given; the owner is not deleted with the
 * buffer.
 */
#include "QGetChannelAnalogSendData.h"

QGetChannelAnalogSendData::QGetChannelAnalogSendData(int32_t a, int32_t b, int32_t c, int32_t d,
                                                     MainWidget* owner, QObject* parent)
    : QSendToServerBuffer(parent), m_pOwner(owner), m_nA(a), m_nB(b), m_nC(c), m_nD(d) {}

QGetChannelAnalogSendData::~QGetChannelAnalogSendData() = default;
