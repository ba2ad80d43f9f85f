/*
 * Remembers which list type was asked for and which window asked.
 */
#include "CGroupListSendBuffer.h"

CGroupListSendBuffer::CGroupListSendBuffer(int32_t listType, MainWidget* owner, QObject* parent)
    : QSendToServerBuffer(parent), m_nListType(listType), m_pOwner(owner) {}

CGroupListSendBuffer::~CGroupListSendBuffer() = default;
