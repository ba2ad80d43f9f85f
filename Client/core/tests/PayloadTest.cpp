/*
 * Checks the data objects that tree rows, operation records and pending requests carry, by
 * building each one directly and reading its public fields back. No request is sent: the checks
 * cover constructor defaults, copying, parentage and destruction. Request pointer types are also
 * looked up by name in Qt's meta-type system, and a splitter is built. Each slot makes its own
 * objects, so none depends on another's result.
 */
#include "CDelUserSendBuffer.h"
#include "CDevAHostStatusSendBuffer.h"
#include "CGroupListSendBuffer.h"
#include "CNormalSendBuffer.h"
#include "COptLogData.h"
#include "CtreeitemData.h"
#include "QGetChannelAnalogSendData.h"
#include "QMySplitter.h"
#include "RequestMetaTypes.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

class PayloadTest : public QObject {
    Q_OBJECT
private slots:
    void freshRowPayload() {
        CtreeitemData row;
        QVERIFY(row.m_strID.isEmpty() && row.m_strName.isEmpty());
        QCOMPARE(row.m_nNumber, 0);
        // QCOMPARE needs both sides to have the same type, hence the int cast here and the
        // unsigned literal for m_nDevKind.
        QCOMPARE(row.m_nNodeType, int(TreeNodeArea));
        QCOMPARE(row.m_nParentID, 0);
        QVERIFY(!row.m_bFlag && !row.m_bAreaFlag);
        QCOMPARE(row.m_nDevKind, 0u);
        // The outer parentheses stop the preprocessor from splitting the macro arguments at the
        // commas inside the braces.
        QCOMPARE((QVector<int>{row.m_nValue1, row.m_nValue2, row.m_nValue3, row.m_nValue4}),
                 (QVector<int>{-1, -1, 0, 0}));
    }

    // Every source field gets a value unlike its default, so a kept field and a reset one can't
    // look alike: m_nValue1 goes in as 5 and must come out as -1. The two extras differ:
    // m_listExtra is copied, m_strExtra is emptied.
    void copyKeepsIdentityAndResetsPageFields() {
        CtreeitemData source;
        source.m_strID = "DEV0001";
        source.m_strName = "大门";
        source.m_nNumber = 3;
        source.m_nNodeType = TreeNodeChannel;
        source.m_nID = 77;
        source.m_bFlag = true;
        source.m_nParentID = 12;
        source.m_strExtra = "page text";
        source.m_listExtra = QStringList{"a", "b"};
        source.m_nDevKind = 0x60010203u;
        source.m_nValue1 = 5;
        source.m_nValue2 = 6;
        source.m_nValue3 = 7;
        source.m_nValue4 = 8;
        source.m_bAreaFlag = true;

        const CtreeitemData copy(source);
        QCOMPARE(copy.m_strID, source.m_strID);
        QCOMPARE(copy.m_strName, source.m_strName);
        QCOMPARE(copy.m_nNumber, 3);
        QCOMPARE(copy.m_nNodeType, int(TreeNodeChannel));
        QCOMPARE(copy.m_nID, 77);
        QVERIFY(copy.m_bFlag);
        QCOMPARE(copy.m_nParentID, 12);
        QCOMPARE(copy.m_listExtra, source.m_listExtra);
        QCOMPARE(copy.m_nDevKind, 0x60010203u);
        QVERIFY(copy.m_bAreaFlag);
        QVERIFY(copy.m_strExtra.isEmpty());
        QCOMPARE((QVector<int>{copy.m_nValue1, copy.m_nValue2, copy.m_nValue3, copy.m_nValue4}),
                 (QVector<int>{-1, -1, 0, 0}));
    }

    void operationRow() {
        COptLogData row("user01", "取消微信号绑定，用户:user01", "2026-12-17 08:00:00", "已提交, 等待处理结果...");
        QCOMPARE(row.m_nNodeType, int(TreeNodeOptRecord));
        QCOMPARE(row.m_strKey, QString("user01"));
        QCOMPARE(row.m_strOperation, QString("取消微信号绑定，用户:user01"));
        QCOMPARE(row.m_strSubmitTime, QString("2026-12-17 08:00:00"));
        QCOMPARE(row.m_strResult, QString("已提交, 等待处理结果..."));
        CtreeitemData* base = &row;
        QVERIFY(dynamic_cast<COptLogData*>(base));
    }

    void pendingRequestFields() {
        QObject page;
        // The page owns the request, so if a check below fails and returns early, the page's
        // destructor still deletes it. Only three numbers are passed; m_nD must then read 0.
        auto* normal = new CNormalSendBuffer("DEV1", &page, 1, 2, 3, &page);
        QCOMPARE(normal->parent(), &page);
        QCOMPARE(normal->m_pOwner, &page);
        QCOMPARE((QVector<int>{normal->m_nA, normal->m_nB, normal->m_nC, normal->m_nD}), (QVector<int>{1, 2, 3, 0}));
        QCOMPARE((QVector<int>{normal->m_nValue1, normal->m_nValue2, normal->m_nValue3, normal->m_nValue4}),
                 (QVector<int>{-1, -1, 0, 0}));
        QCOMPARE(normal->m_nStartTick, 0u);
        QCOMPARE(normal->m_nRequestID, uint64_t(0));
        QVERIFY(normal->m_pTimer && normal->m_pTimer->parent() == normal);
        QVERIFY(!normal->m_pTimer->isActive());

        // A QPointer turns null when its object dies, so the timer's end can be seen after the
        // request, and its m_pTimer field, are gone.
        QPointer<QTimer> timer = normal->m_pTimer;
        QSendToServerBuffer* base = normal;
        delete base;  // through the base, as every owner does
        QVERIFY(timer.isNull());

        CGroupListSendBuffer group(2, nullptr);
        QCOMPARE(group.m_nListType, 2);
        CDevAHostStatusSendBuffer host("HOST1", 9);
        QCOMPARE(host.m_strDevID, QString("HOST1"));
        QCOMPARE(host.m_nValue, 9);
        QGetChannelAnalogSendData analog(1, 2, 3, 4, nullptr);
        QCOMPARE((QVector<int>{analog.m_nA, analog.m_nB, analog.m_nC, analog.m_nD}), (QVector<int>{1, 2, 3, 4}));
        // Declared before the request that points to it, so it is destroyed after that request.
        COptLogData log("k", "o", "t", "r");
        CDelUserSendBuffer del(&log, nullptr, 42);
        QCOMPARE(del.m_pOptLogData, &log);
        QCOMPARE(del.m_nValue, intptr_t(42));
        QCOMPARE(del.m_nReserved, 0);
    }

    void pointerTypesAreKnownByName() {
        // Must come before the lookups: fromName gives an invalid type for a name that isn't
        // registered.
        RegisterRequestMetaTypes();
        for (const char* name : {"QSendToServerBuffer*", "CNormalSendBuffer*", "CGroupListSendBuffer*",
                                 "CDevAHostStatusSendBuffer*", "QGetChannelAnalogSendData*", "CDelUserSendBuffer*"}) {
            const QMetaType type = QMetaType::fromName(name);
            QVERIFY2(type.isValid(), name);
            QVERIFY(type.flags() & QMetaType::PointerToQObject);
        }
    }

    void splitterIsAPlainSplitter() {
        QMySplitter splitter(Qt::Vertical);
        QCOMPARE(splitter.orientation(), Qt::Vertical);
    }
};

// The generated main creates the application object before any slot runs, which the splitter needs
// as a widget. The moc include follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PayloadTest)
#include "PayloadTest.moc"
