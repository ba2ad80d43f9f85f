#pragma once
#include <QByteArray>
#include <QString>

// What a row dragged out of a device tree carries under its format: the device id and, for a
// channel, its number (-1 for a device row), as one variant written with a data stream. The row's
// address is never carried: a list reload during the drag may free the row, and a receiver finds
// it again by id.
namespace treedrag {

constexpr const char* CameraFormat = "DragData_Type_Camera";
constexpr const char* DeviceFormat = "DragData_Type_NVR";

QByteArray Pack(const QString& devId, int channel);
// False, outputs untouched, for data that is not a device id with a channel number.
bool Unpack(const QByteArray& bytes, QString* devId, int* channel);

}  // namespace treedrag
