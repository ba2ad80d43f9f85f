// Texts of the map pages in Chinese.
var MapTexts = {
    deviceId: "设备ID",
    deviceName: "设备名称",
    alarmTime: "报警时间",
    alarmEvent: "警情",
    pickup: "处理警情",
    preview: "实时预览",
    deviceInfo: "设备信息",
    longitude: "经度",
    latitude: "纬度",
    location: "位置",
    notFound: "未找到地址: ",
    picked: "已选位置"
};
