<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Quorvex</name>
    <message>
        <source>以后再说</source>
        <translation>Later (zh_CN)</translation>
    </message>
    <message>
        <source>在线升级</source>
        <translation>Online update (zh_CN)</translation>
    </message>
</context>
</TS>
