<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Quorvex</name>
    <message>
        <source>以后再说</source>
        <translation>Later (cn)</translation>
    </message>
    <message>
        <source>在线升级</source>
        <translation>Online update (cn)</translation>
    </message>
</context>
</TS>
