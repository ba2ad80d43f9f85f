<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CommonDef</name>
    <message>
        <source>撤防</source>
        <translation>Disarm</translation>
    </message>
    <message>
        <source>外出布防</source>
        <translation>Armed away</translation>
    </message>
    <message>
        <source>无声劫警</source>
        <translation>Silent hold-up</translation>
    </message>
    <message>
        <source>有线</source>
        <translation>Wired</translation>
    </message>
</context>
<context>
    <name>OtherContext</name>
    <message>
        <source>门磁</source>
        <translation>Wrong context</translation>
    </message>
</context>
</TS>
