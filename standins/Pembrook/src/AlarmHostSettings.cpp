/*
 * Builds the table of typed setting texts a simulated alarm host starts with. Before the bar a
 * text carries its type with limits, after it the value, and nothing here checks one against the
 * other. Single settings go into the records and lists into the lines; a name such as Tel or Phone
 * fills both, so a reader has to look in both maps. The device id enters the Net and PairServ
 * records, and the other values are the same for each host.
 */
#include "AlarmHostSettings.h"

#include <cstdio>

namespace pembrook {

AlarmHostSettings DefaultAlarmHostSettings(const std::string& devId) {
    AlarmHostSettings s;
    s.records["Sys"] = {
        {"InDelay", "S32,0,255|30"}, {"OutDelay", "S32,0,255|60"}, {"AlarmTime", "S32,0,30|5"},
        {"WlLoss", "S32,0,30|12"},   {"AcLoss", "S32,0,30|3"},     {"ComLoss", "S32,0,30|10"},
        {"ArmVoice", "BOL|T"},       {"ArmReport", "BOL|T"},       {"ForceArm", "BOL|F"},
        {"DoorCheck", "BOL|T"},      {"BreakCheck", "BOL|F"},      {"AlarmLimit", "BOL|T"},
    };
    s.records["Tel"] = {{"En", "BOL|T"}, {"Code", "NUM,4,4|1234"}, {"Cnt", "S32,1,1|3"}};
    // A line with one unnamed value keeps it under the empty field name, so readers of such lists
    // look up "" in each line.
    s.lines["Tel"] = {{{"", "STR,11|4008001234"}}, {{"", "STR,11|02088886666"}}};
    s.records["Serv"] = {{"En", "BOL|T"},           {"Ip", "STR,15|192.168.1.200"}, {"Port", "S32,1,1|7975"},
                         {"Name", "STR,20|centre"}, {"Pwd", "PWD,8|123456"},        {"Cnt", "S32,1,1|3"}};
    // Six pairs of hex digits and five colons make 17 characters, and the terminating zero makes
    // 18.
    char mac[18];
    unsigned hash = 0;
    // The address is derived from the id, so a host keeps it from one start to the next. Unsigned
    // arithmetic wraps without harm on long ids, and just the low 24 bits are used: "A1" gives 65
    // * 31 + 49 = 2064 = 0x000810, hence 00:1A:2B:00:08:10. Ids that agree in those bits share an
    // address.
    for (unsigned char c : devId) hash = hash * 31 + c;
    std::snprintf(mac, sizeof mac, "00:1A:2B:%02X:%02X:%02X", (hash >> 16) & 0xFF, (hash >> 8) & 0xFF, hash & 0xFF);
    s.records["Net"] = {{"Mac", std::string("MAC,17|") + mac}, {"Name", "STR,20|" + devId},
                        {"Dhcp", "BOL|F"},                     {"Ip", "IPA,16|192.168.1.88"},
                        {"Gate", "IPA,16|192.168.1.1"},        {"SubNet", "IPA,16|255.255.255.0"},
                        {"Dns1", "IPA,16|114.114.114.114"},    {"Dns2", "IPA,16|8.8.8.8"}};
    s.records["Email"] = {{"SSL", ""},
                          {"Ip", "STR,47|smtp.example.com"},
                          {"Port", "S32,1,65536|25"},
                          {"User", "STR,47|alarm"},
                          {"Pwd", "PWD,23|mail123"},
                          {"EmailSend", "STR,47|alarm@example.com"},
                          {"EmailRecv", "STR,127|duty@example.com"}};
    s.records["Gprs"] = {{"Apn", "STR,45|cmnet"}, {"User", "STR,45|"}, {"Pwd", "PWD,45|"}};
    s.records["PairServ"] = {{"Ip", "STR,15|120.24.1.10"}, {"Port", "S32,1,1|8000"},
                             {"Id", "NEA,20|" + devId},     {"Pwd", "PWD,8|888888"}};
    s.records["Time"] = {{"En", "BOL|T"}, {"Name", "STR,63|pool.ntp.org"}, {"Type", "TYP,NO|26"},
                         {"Time", "STR,19|2026-01-01 00:00:00"}};
    s.records["Phone"] = {{"RepeatCnt", "S32,1,1|2"}};
    s.lines["Phone"] = {{{"", "NUM,0,18|13800138000"}}, {{"", "NUM,0,18|13900139000"}}, {{"", "NUM,0,18|"}},
                        {{"", "NUM,0,18|"}}};
    // The first line's Undef time is earlier than its Def time, so a span may run past midnight
    // and the pair can't be taken as ascending.
    s.lines["Defense"] = {{{"Def", "HMA,5|22:00"}, {"Undef", "HMA,5|07:00"}},
                          {{"Def", "HMA,5|12:30"}, {"Undef", "HMA,5|13:30"}},
                          {{"Def", "HMA,5|00:00"}, {"Undef", "HMA,5|00:00"}},
                          {{"Def", "HMA,5|00:00"}, {"Undef", "HMA,5|00:00"}}};
    // The assign has to come first, since it replaces the whole list. The next statement replaces
    // the whole first line, so it must name all three fields again.
    s.lines["Rfid"].assign(16, {{"Type", "TYP,NONE|0"}, {"Code", "STR,10|"}, {"Msg", "STR,20|"}});
    s.lines["Rfid"][0] = {{"Type", "TYP,NONE|1"}, {"Code", "STR,10|A1B2C3D4"}, {"Msg", "STR,20|c3c5bfa8"}};
    // Zones 3, 12 and 27 bypassed (bits 0 and 2), zone 5 only enabled, zone 9 only marked.
    s.lines["ByWay"].assign(40, {{"", "S32,0,255|0"}});
    for (int zone : {3, 12, 27}) s.lines["ByWay"][size_t(zone - 1)][""] = "S32,0,255|5";
    s.lines["ByWay"][4][""] = "S32,0,255|1";
    s.lines["ByWay"][8][""] = "S32,0,255|4";
    // Names as hex of their GBK bytes: 客厅灯, 卧室, 门口灯, fan.
    s.lines["SwitchInfo"].assign(16, {{"Name", "GBA,16|"}, {"Open", "HMA,5|00:00"}, {"Close", "HMA,5|00:00"},
                                      {"Status", "S32,0,3|0"}});
    // The four named lines carry the Status values 1, 0, 2 and 3, so the whole range 0 to 3
    // occurs.
    s.lines["SwitchInfo"][0] = {{"Name", "GBA,16|bfcdccfcb5c6"}, {"Open", "HMA,5|18:30"}, {"Close", "HMA,5|23:00"},
                                {"Status", "S32,0,3|1"}};
    s.lines["SwitchInfo"][1] = {{"Name", "GBA,16|ced4cad2"}, {"Open", "HMA,5|07:00"}, {"Close", "HMA,5|08:00"},
                                {"Status", "S32,0,3|0"}};
    s.lines["SwitchInfo"][2] = {{"Name", "GBA,16|c3c5bfdab5c6"}, {"Open", "HMA,5|19:00"}, {"Close", "HMA,5|06:00"},
                                {"Status", "S32,0,3|2"}};
    s.lines["SwitchInfo"][3] = {{"Name", "GBA,16|66616e"}, {"Open", "HMA,5|12:00"}, {"Close", "HMA,5|13:00"},
                                {"Status", "S32,0,3|3"}};  // fan
    // Has 40 lines like ByWay, so a zone has the same index in both lists.
    s.lines["Zone"].assign(40, {{"Type", "TYP,NONE|0"}, {"Voice", "TYP,NONE|0"}, {"Name", "GBA,30|"}});
    s.lines["Zone"][0] = {{"Type", "TYP,NONE|1"}, {"Voice", "TYP,NONE|1"}, {"Name", "GBA,30|b4f3c3c5"}};  // 大门
    s.lines["Zone"][4] = {{"Type", "TYP,NONE|3"}, {"Voice", "TYP,NONE|2"}, {"Name", "GBA,30|bfcdccfc"}};  // 客厅
    s.lines["Remote"].assign(8, {{"", "STR,9|"}});
    s.lines["Remote"][0][""] = "STR,9|012034056";
    s.lines["Sensor"].assign(32, {{"", "STR,9|"}});
    s.lines["Sensor"][0][""] = "STR,9|100200001";
    s.lines["Sensor"][16][""] = "STR,9|100200017";
    s.lines["Switch"].assign(16, {{"", "STR,9|"}});
    s.lines["Switch"][15][""] = "STR,9|200100016";
    s.lines["OverlapZone"].assign(8, {{"Zone1", "S32,1,64|0"}, {"Zone2", "S32,1,64|0"}, {"Time", "S32,0,255|0"}});
    s.lines["OverlapZone"][0] = {{"Zone1", "S32,1,64|1"}, {"Zone2", "S32,1,64|2"}, {"Time", "S32,0,255|30"}};
    s.lines["OverlapZone"][2] = {{"Zone1", "S32,1,64|7"}, {"Zone2", "S32,1,64|8"}, {"Time", "S32,0,255|60"}};
    // The key is part of the map's name here, so a search for "Sendby" alone finds nothing, and no
    // other key has a default record.
    s.records["Sendby/1120"] = {{"Tel", "BOL|T"}, {"Voice", "BOL|T"}, {"Sms", "BOL|T"}, {"Email", "BOL|F"}};
    return s;
}

}  // namespace pembrook
