#include "DeviceParameters.h"

#include "OptionIni.h"

#include "Norrim/Norrim.h"
#include "platform/TextCodec.h"

#include <string>
#include <vector>

namespace DeviceParameters {

void Open(const QString& deviceId, int mode, quint32 deviceInfo) {
    INIT_SetLangFile(OptionIni::OutsideModuleLanguage(OptionIni::Value("LocalBase/language").toString()));
    // Norrim reads the id in the ANSI code page (GBK), as the platform carries device ids.
    const std::string gbk = platform::Utf8ToGbk(deviceId.toStdString());
    std::vector<char> id(gbk.begin(), gbk.end());
    id.push_back('\0');
    INIT_VelmarDialog(id.data(), mode, static_cast<int>(deviceInfo));
}

} // namespace DeviceParameters
