// Texts of the map pages in English.
var MapTexts = {
    deviceId: "Device ID",
    deviceName: "Device name",
    alarmTime: "Alarm time",
    alarmEvent: "Event",
    pickup: "Handle alarm",
    preview: "Live preview",
    deviceInfo: "Device information",
    longitude: "Longitude",
    latitude: "Latitude",
    location: "Location",
    notFound: "Address not found: ",
    picked: "Picked position"
};
