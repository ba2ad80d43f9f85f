#pragma once
#include <QString>

// Text shown for a platform result code in the operation-result list and status lines.
QString GetResultText(int code);
