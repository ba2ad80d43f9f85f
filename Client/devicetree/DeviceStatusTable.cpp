#include "DeviceStatusTable.h"

quint64 DeviceStatusTable::Word(const QString& devId) const {
    QMutexLocker lock(&m_mutex);
    return m_words.value(devId, 0);
}

bool DeviceStatusTable::Contains(const QString& devId) const {
    QMutexLocker lock(&m_mutex);
    return m_words.contains(devId);
}

void DeviceStatusTable::SetWord(const QString& devId, quint64 word) {
    QMutexLocker lock(&m_mutex);
    m_words.insert(devId, word);
}

void DeviceStatusTable::Remove(const QString& devId) {
    QMutexLocker lock(&m_mutex);
    m_words.remove(devId);
}

void DeviceStatusTable::Clear() {
    QMutexLocker lock(&m_mutex);
    m_words.clear();
}

bool DeviceStatusTable::IsRecording(quint64 word, int channel) {
    if (channel < 0 || channel >= RecordChannels)
        return false;
    return (word >> (RecordBase + channel)) & 1u;
}
