/*
 * Copies a row's identity only: members absent from the copy constructor's list, such as
 * m_strExtra and m_nValue1, take their in-class defaults.
 */
#include "CtreeitemData.h"

CtreeitemData::CtreeitemData() = default;

CtreeitemData::CtreeitemData(const CtreeitemData& other)
    : m_strID(other.m_strID),
      m_strName(other.m_strName),
      m_nNumber(other.m_nNumber),
      m_nNodeType(other.m_nNodeType),
      m_nID(other.m_nID),
      m_bFlag(other.m_bFlag),
      m_nParentID(other.m_nParentID),
      m_listExtra(other.m_listExtra),
      m_nDevKind(other.m_nDevKind),
      m_bAreaFlag(other.m_bAreaFlag) {}

CtreeitemData::~CtreeitemData() = default;
