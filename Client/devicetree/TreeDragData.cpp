/*
 * Carries a device id and channel through a drag as bytes: Pack streams a two-element variant
 * list, and Unpack reverses it.
 */
#include "TreeDragData.h"

#include <QDataStream>
#include <QIODevice>
#include <QVariant>

namespace treedrag {

QByteArray Pack(const QString& devId, int channel) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QVariant(QVariantList{devId, channel});
    return bytes;
}

bool Unpack(const QByteArray& bytes, QString* devId, int* channel) {
    QDataStream in(bytes);
    QVariant value;
    in >> value;
    if (in.status() != QDataStream::Ok || value.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList parts = value.toList();
    // Types must match exactly, since toInt would also convert text: a channel sent as the string
    // "7" is refused.
    if (parts.size() != 2 || parts.at(0).typeId() != QMetaType::QString || parts.at(1).typeId() != QMetaType::Int)
        return false;
    if (devId)
        *devId = parts.at(0).toString();
    if (channel)
        *channel = parts.at(1).toInt();
    return true;
}

}  // namespace treedrag
