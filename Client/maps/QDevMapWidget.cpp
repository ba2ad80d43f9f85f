/*
 * Drives an alarm map and a device map, turning program events into page scripts and page commands
 * into program actions. New alarm markers pass through a mutex-guarded queue that a timer empties
 * one script per tick. Device positions come in parts: the library's callback copies a part,
 * MapReplies hands it over, and GetDevPosCallbackSlot gathers the entries until a part without
 * data ends the list, which is then written to js/dev-data.js before the map is reloaded. The
 * library carries a request id rather than a pointer, so an answer whose id is no longer
 * registered is dropped.
 */
#include "QDevMapWidget.h"

#include "CAlarmMsgData.h"
#include "CNormalSendBuffer.h"
#include "ClientClock.h"
#include "ClientPaths.h"
#include "MapBrowser.h"
#include "MapLinks.h"
#include "MapScript.h"
#include "OptionIni.h"
#include "RecordField.h"
#include "RequestTable.h"
#include "Ui_QDevMapWidget.h"

#include "Ostrel/Ostrel.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QShowEvent>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <memory>

QDevMapWidget* g_pDevMapWidget = nullptr;

namespace {
// The marker queue: scripts of new alarms wait here until the 50 ms timer hands them to the page
// one at a time, in the order the alarms arrived.
QStringList MarkerScriptQueue;
// Guards both the queue and MarkerTimerStarted. InsertMarkerSlot lets go of it before it runs a
// script, so a slow page does not hold up AddAlarmMarker.
QMutex MarkerQueueMutex;
// True from the first queued marker until the page is destroyed or the program is closing; while
// it is true, AddAlarmMarker just appends.
bool MarkerTimerStarted = false;
// Shared by successive pages and not a member, so the destructor has to set it back or the next
// page would never load its device map.
bool DevMapFirstLoad = true;

// Measured from the send. The first answer stops the request's timer, so the limit covers the wait
// for that answer and not the whole list.
constexpr int kDevPosTimeLimitMs = 5000;

// Texts of the alarm record the map reads, by byte position and up to the next field read.
QString AlarmText(const char* record, size_t offset, size_t width) {
    return record::Text(record, CAlarmMsgData::RecordBytes, offset, width);
}
} // namespace

// Builds the widgets first, since the connections below need them, and ends by loading the alarm
// map. The device map is left to LoadDevMap.
QDevMapWidget::QDevMapWidget(QWidget* parent) : QWidget(parent), ui(new Ui_QDevMapWidget) {
    ui->setupUi(this);
    g_pDevMapWidget = this;
    connect(ui->pushButton_2, &QPushButton::clicked, this, &QDevMapWidget::OnChangePageSlot);
    connect(ui->pushButton_3, &QPushButton::clicked, this, &QDevMapWidget::OnChangePageSlot);
    connect(ui->pushButton_4, &QPushButton::clicked, this, &QDevMapWidget::OnRefreshDevPosSlot);
    connect(ui->radioButton, &QRadioButton::toggled, this, &QDevMapWidget::OnChgFilterSlot);
    connect(ui->radioButton_2, &QRadioButton::toggled, this, &QDevMapWidget::OnChgFilterSlot);
    connect(ui->pushButton, &QPushButton::clicked, this, &QDevMapWidget::OnGotoPositionSlot);
    ui->m_pLeAddr->setText(OptionIni::Value("LastMapPos/addr").toString());
    LoadAlarmMap();
}

QDevMapWidget::~QDevMapWidget() {
    // Another page may have taken over the global pointer meanwhile; then it must keep its value.
    if (g_pDevMapWidget == this)
        g_pDevMapWidget = nullptr;
    // A position request still waiting must not find this page when its answer comes.
    for (QObject* child : children()) {
        // This takes the requests out of the table and does not delete them. They are children of
        // the page, so Qt frees them with it.
        if (auto* request = qobject_cast<CNormalSendBuffer*>(child))
            RemoveRequest(request->m_nRequestID);
    }
    {
        // The queued scripts were meant for this page's alarm map.
        QMutexLocker lock(&MarkerQueueMutex);
        MarkerScriptQueue.clear();
        // The timer is a child of this page and dies with it. With the flag down, the first marker
        // of a later page makes a new timer.
        MarkerTimerStarted = false;
    }
    DevMapFirstLoad = true;
    delete ui;
}

MapBrowser* QDevMapWidget::AlarmMap() const { return ui->m_pAxWidget; }
MapBrowser* QDevMapWidget::DeviceMap() const { return ui->m_pAxWidget_2; }

// Index 0 is the alarm map; any other index counts as the device map.
MapBrowser* QDevMapWidget::CurrentBrowser() const {
    return ui->stackedWidget->currentIndex() == 0 ? ui->m_pAxWidget : ui->m_pAxWidget_2;
}

void QDevMapWidget::SetCurrentMap(int index) { ui->stackedWidget->setCurrentIndex(index); }

void QDevMapWidget::RunJavaScript(MapBrowser* browser, const QString& script) {
    if (browser)
        browser->RunScript(script);
}

// With ViewModel/mode set, the configured path is loaded as it stands and two widgets are hidden.
// Otherwise the path is a folder: "/opt/pages" becomes "/opt/pages/AlarmMarker.html".
void QDevMapWidget::LoadAlarmMap() {
    QString path = OptionIni::Value("LocalBase/OAPath").toString();
    ui->m_pAxWidget->setFocusPolicy(Qt::StrongFocus);
    if (OptionIni::Value("ViewModel/mode").toBool()) {
        ui->widget->hide();
        ui->widget_2->hide();
    } else {
        path += "/AlarmMarker.html";
    }
    // Connected before the load, so that early commands of the page are heard. The unique
    // connection keeps a second call of this method from making each command act twice.
    connect(ui->m_pAxWidget, &MapBrowser::CommandSignal, this, &QDevMapWidget::CallFromJsSlot, Qt::UniqueConnection);
    ui->m_pAxWidget->Load(path);
}

void QDevMapWidget::LoadDevMap() {
    if (!DevMapFirstLoad)
        return;
    DevMapFirstLoad = false;
    ui->m_pAxWidget_2->setFocusPolicy(Qt::StrongFocus);
    connect(ui->m_pAxWidget_2, &MapBrowser::CommandSignal, this, &QDevMapWidget::CallFromJsSlot,
            Qt::UniqueConnection);
    ui->m_pAxWidget_2->Load(ClientPaths::ProgramFolder() + "/position.html");
    // Replies arrive already on the GUI thread (MapReplies) and hold a copy that lives for the call.
    connect(this, &QDevMapWidget::GetDevPosCallbackSignal, this, &QDevMapWidget::GetDevPosCallbackSlot,
            Qt::UniqueConnection);
    // The map is loaded once before the positions are known; when the list is complete,
    // GetDevPosCallbackSlot loads it again with the new data file.
    OnRefreshDevPosSlot();
}

void QDevMapWidget::FocusCurrentMap() { CurrentBrowser()->setFocus(Qt::OtherFocusReason); }

// The overlay goes first, because its removal is a script that needs the page still open.
void QDevMapWidget::CloseMaps() {
    RemoveOverlay();
    ui->m_pAxWidget->close();
}

void QDevMapWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    MapBrowser* browser = CurrentBrowser();
    browser->activateWindow();
    browser->setFocus(Qt::OtherFocusReason);
    // The script goes to the map that was current when the page was shown, even if the operator
    // switches within the 1.5 seconds. Having this page as the context cancels the call when the
    // page is destroyed, so the captured browser is not used after it.
    QTimer::singleShot(1500, this, [browser] { RunJavaScript(browser, MapScript::InitInfowinSize()); });
}

// --- page commands ------------------------------------------------------------------------------

void QDevMapWidget::CallFromJsSlot(const QString& address, bool* cancel) {
    // A recognised command sets *cancel to true. An address that is no command, or an unknown one,
    // leaves *cancel as the caller set it.
    const std::optional<MapScript::Command> command = MapScript::SplitCommand(address);
    if (!command)
        return;
    const QString& name = command->name;
    // Case must not matter: the commands arrive as URL schemes, which QUrl turns to lower case, so
    // "devaction" has to match "DevAction".
    auto is = [&name](const char* known) { return name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0; };
    const MapLinks& links = mapLinks();
    if (is("PopupAlarmPickup")) {
        *cancel = true;
        const QStringList fields = MapScript::Fields(command->argument, QLatin1Char(','), false);
        if (!fields.isEmpty() && links.popupAlarmById)
            links.popupAlarmById(fields[0]);
    } else if (is("DevAction")) {
        *cancel = true;
        const QStringList fields = MapScript::Fields(command->argument, QLatin1Char(','), true);
        // value() gives an empty text for a missing field, and toInt gives 0 for a text that is no
        // number, so an empty or unreadable code is handled like code 0.
        const int code = fields.value(0).toInt(nullptr, 10);
        if (code == 0) {
            // The alarm window comes first. The device action runs only when there is no popup
            // link or the popup reports false.
            const bool popped = links.popupAlarmById && links.popupAlarmById(fields.value(1));
            if (!popped && links.devActionFromMap)
                links.devActionFromMap(fields.value(1));
        } else if (code == 1 && links.previewDevice) {
            links.previewDevice(this, fields.value(1), fields.value(2), fields.value(3), fields.value(4));
        }
    } else if (is("RmbLastAddr")) {
        *cancel = true;
        const QStringList fields = MapScript::Fields(command->argument, QLatin1Char('@'), false);
        // Address and coordinates are saved together or not at all, so that the three stored
        // values keep describing one place.
        if (fields.size() >= 3) {
            OptionIni::SetValue("LastMapPos/addr", fields[0]);
            OptionIni::SetValue("LastMapPos/lo", fields[1]);
            OptionIni::SetValue("LastMapPos/la", fields[2]);
        }
    } else if (is("LoadOk")) {
        *cancel = true;
        const QStringList fields = MapScript::Fields(command->argument, QLatin1Char(','), false);
        // The first field tells which page has loaded: "1" is the device map, and anything else, a
        // missing field included, is the alarm map.
        MapBrowser* target = fields.value(0) == QLatin1String("1") ? ui->m_pAxWidget_2 : ui->m_pAxWidget;
        // The saved address is read when the second is over, not when the command arrives, so an
        // address saved in between is the one used.
        QTimer::singleShot(1000, this, [target] {
            const QString address = OptionIni::Value("LastMapPos/addr", QString()).toString();
            if (!address.isEmpty())
                RunJavaScript(target, MapScript::PosByAddr(address));
        });
    }
}

void QDevMapWidget::OnChangePageSlot() {
    // One slot serves both switch buttons and tells them apart by the sender. The refresh button
    // concerns device positions, so it is hidden with the alarm map.
    if (sender() == ui->pushButton_2) {
        ui->pushButton_4->hide();
        SetCurrentMap(0);
    } else {
        ui->pushButton_4->show();
        SetCurrentMap(1);
    }
    FocusCurrentMap();
}

void QDevMapWidget::OnChgFilterSlot(bool) {
    // A switch makes both radio buttons emit toggled. Qt lets the one being turned off go first,
    // so the call from the newly chosen button comes last and settles which field is enabled.
    const bool byAddress = sender() == ui->radioButton;
    ui->m_pLeAddr->setEnabled(byAddress);
    ui->m_pLeDevID->setEnabled(!byAddress);
}

// --- alarm markers ------------------------------------------------------------------------------

void QDevMapWidget::AddAlarmMarker(CAlarmMsgData* alarm) {
    if (!alarm || !alarm->Record() || (mapLinks().viewMode && mapLinks().viewMode()))
        return;
    const bool autoPosition = OptionIni::Value("LocalBase/autoPosMap", false).toBool();
    const char* record = alarm->Record();
    // The text ranges follow each other without a gap: bytes 0-31, 32-159, 160-255, 256-639 and
    // 640-739, then two 4-byte floats at 740 and 744. A change in the record's layout has to be
    // repeated here.
    const QString script = MapScript::InsertMarker(
        AlarmText(record, 32, 128), AlarmText(record, 160, 96), AlarmText(record, 0, 32), AlarmText(record, 640, 100),
        AlarmText(record, 256, 384), record::Value<float>(record, CAlarmMsgData::RecordBytes, 740),
        record::Value<float>(record, CAlarmMsgData::RecordBytes, 744), autoPosition);
    QMutexLocker lock(&MarkerQueueMutex);
    MarkerScriptQueue.append(script);
    if (!MarkerTimerStarted) {
        // A page makes its timer once. The member stays true after InsertMarkerSlot has stopped
        // the timer, so an alarm that arrives during closing is queued but starts no new timer.
        if (!m_bMarkerTimerMade) {
            m_bMarkerTimerMade = true;
            m_pMarkerTimer = new QTimer(this);
            connect(m_pMarkerTimer, &QTimer::timeout, this, &QDevMapWidget::InsertMarkerSlot);
            // One marker per 50 ms is 20 a second: a burst of 100 alarms reaches the page in about
            // 5 seconds.
            m_pMarkerTimer->start(50);
        }
        MarkerTimerStarted = true;
    }
}

void QDevMapWidget::InsertMarkerSlot() {
    if (mapLinks().isClosing && mapLinks().isClosing()) {
        if (m_pMarkerTimer) {
            m_pMarkerTimer->stop();
            // This slot runs inside the timer's own signal, so the timer may not be deleted on the
            // spot.
            m_pMarkerTimer->deleteLater();
            m_pMarkerTimer = nullptr;
        }
        QMutexLocker lock(&MarkerQueueMutex);
        MarkerTimerStarted = false;
        return;
    }
    QString script;
    {
        QMutexLocker lock(&MarkerQueueMutex);
        if (!MarkerScriptQueue.isEmpty())
            script = MarkerScriptQueue.takeFirst();
    }
    if (!script.isEmpty())
        RunJavaScript(ui->m_pAxWidget, script);
}

// The marker is named by the device id and by bytes 0 to 31 of the record, the same range
// AddAlarmMarker puts into its script.
void QDevMapWidget::RemoveAlarmMarker(QString deviceId, const char* alarmRecord) {
    if (mapLinks().viewMode && mapLinks().viewMode())
        return;
    RunJavaScript(ui->m_pAxWidget, MapScript::RemoveOneOverlay(deviceId, AlarmText(alarmRecord, 0, 32)));
}

void QDevMapWidget::RemoveOverlay() {
    if (mapLinks().viewMode && mapLinks().viewMode())
        return;
    // Markers still waiting for a page that has not shown yet would be removed at once: they go,
    // and the waiting list stays as short as the alarm list.
    ui->m_pAxWidget->DiscardPendingScripts([](const QString& script) {
        // These prefixes must match, letter case included, the beginnings of the texts MapScript
        // builds for inserting and removing one marker. Scripts with other beginnings stay in the
        // waiting list.
        return script.startsWith(QLatin1String("InsertMarker(")) || script.startsWith(QLatin1String("RemoveOneoverlay("));
    });
    RunJavaScript(ui->m_pAxWidget, MapScript::RemoveOverlay());
}

void QDevMapWidget::SetMapCenter(QString deviceId, const char* alarmRecord, double longitude, double latitude,
                                 int zoom) {
    if (mapLinks().viewMode && mapLinks().viewMode())
        return;
    RunJavaScript(ui->m_pAxWidget,
                  MapScript::SetMapCenterPos(deviceId, AlarmText(alarmRecord, 0, 32), longitude, latitude, zoom));
}

// --- device positions ---------------------------------------------------------------------------

void QDevMapWidget::OnRefreshDevPosSlot() {
    const int userType = mapLinks().userType ? mapLinks().userType() : 0;
    const unsigned char listKind = userType == 4 || userType == 5 ? 2 : (userType == 9 ? 1 : 0);
    auto* request = new CNormalSendBuffer(QString(), this, 0, 0, 0, this);
    // Registration comes before the send, since the answer may arrive on another thread before the
    // send returns, and an unknown id is dropped.
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    char noDevice[1] = {0};
    // A result other than 1 counts as not sent. No timer is running yet, so the request can be
    // deleted at once.
    if (OSTREL_GetDevPos(&GetDevPosCallback, noDevice, listKind, 0, reinterpret_cast<void*>(uintptr_t(id))) != 1) {
        ui->pushButton_4->setEnabled(true);
        RemoveRequest(id);
        delete request;
        return;
    }
    // The old list goes only after a successful send; a refused refresh leaves LocateDevice the
    // entries it had.
    m_strDevPos.clear();
    m_nDevPosCount = 0;
    ui->pushButton_4->setEnabled(false);
    connect(request->m_pTimer, &QTimer::timeout, this, [this, request] {
        if (!FindRequest(request->m_nRequestID, false))
            return;
        // Taken in 32 bits, the difference stays right when the tick count wraps: from 4294967040
        // to 256 it gives 512 ms.
        if (uint32_t(ClientClock::Tick() - request->m_nStartTick) <= uint32_t(kDevPosTimeLimitMs))
            return;
        request->m_nStartTick = 0;
        request->m_pTimer->stop();
        RemoveRequest(request->m_nRequestID);
        // The lambda runs in the signal of the request's own timer, so deletion has to wait until
        // control is back in the event loop.
        request->deleteLater();
        ui->pushButton_4->setEnabled(true);
    });
    request->m_nStartTick = ClientClock::Tick();
    request->m_pTimer->start(100);
}

// May run outside the GUI thread, so it touches no widget: it checks the id, copies the data and
// leaves the rest to MapReplies.
void CALLBACK QDevMapWidget::GetDevPosCallback(int result, _GETDEVPOSINFO* data, void* user) {
    if (mapLinks().isClosing && mapLinks().isClosing())
        return;
    const uint64_t id = uint64_t(uintptr_t(user));
    if (!FindRequest(id, false))
        return;
    // Stays empty when the library passes no data; the slot then receives null, its sign that the
    // list is complete.
    std::shared_ptr<_GETDEVPOSINFO> copy;
    if (data) {
        copy = std::make_shared<_GETDEVPOSINFO>();
        std::memcpy(copy.get(), data, sizeof(_GETDEVPOSINFO));
    }
    // The lambda owns the copy through the shared pointer, while the slot gets the bare address,
    // which is good only during the emit.
    MapReplies::Deliver(id, [result, copy, id](QSendToServerBuffer* request) {
        auto* pending = qobject_cast<CNormalSendBuffer*>(request);
        if (auto* page = pending ? qobject_cast<QDevMapWidget*>(pending->m_pOwner) : nullptr)
            emit page->GetDevPosCallbackSignal(result, copy.get(), reinterpret_cast<void*>(uintptr_t(id)));
    });
}

void QDevMapWidget::GetDevPosCallbackSlot(int nResult, GETDEVPOSINFO* pGetDevPosInfo, void* pData) {
    const uint64_t id = uint64_t(uintptr_t(pData));
    QSendToServerBuffer* request = FindRequest(id, false);
    if (!request)
        return;
    request->m_pTimer->stop();
    // There are three cases: a nonzero result gives up the request, data adds one part and keeps
    // the request registered, and zero with no data finishes the list.
    if (nResult != 0) {
        RemoveRequest(id);
        request->deleteLater();
    } else if (pGetDevPosInfo) {
        // A count beyond the record's nodes would read past it.
        const int count = std::clamp(int(pGetDevPosInfo->nCount), 0, DEVPOS_PART_CAPACITY);
        for (int i = 0; i < count; ++i) {
            const _DEVPOSNODE& node = pGetDevPosInfo->nodes[i];
            m_strDevPos += MapScript::DevPosEntry(node.dbLongitude, node.dbLatitude,
                                                  record::FieldText(node.szDevId, sizeof node.szDevId),
                                                  record::FieldText(node.szDevName, sizeof node.szDevName));
            ++m_nDevPosCount;
        }
    } else {
        RemoveRequest(id);
        request->deleteLater();
        QFile file(ClientPaths::ProgramFolder() + "/js/dev-data.js");
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(MapScript::DevPosDataFile(m_strDevPos, m_nDevPosCount));
        file.close();
        // The data file was made from the text with its closing comma; the list kept for
        // LocateDevice loses it here. The text is empty when no device came, hence the check.
        if (!m_strDevPos.isEmpty())
            m_strDevPos.chop(1);
        // The data file is closed by now, so its content is on disk when the page loads again.
        ReloadDevMap();
        qDebug() << "ReloadPosHtml finished!";
    }
    ui->pushButton_4->setEnabled(true);
}

void QDevMapWidget::ReloadDevMap() {
    ui->m_pAxWidget_2->Load(QUrl::fromLocalFile(ClientPaths::ProgramFolder() + "/position.html").toString());
}

void QDevMapWidget::LocateDevice(QString deviceId) {
    if (deviceId.isEmpty())
        return;
    // Searches just the entries received so far. Before the first answer, or for an unknown id,
    // nothing happens on the map.
    const std::optional<MapScript::DevPosFields> entry = MapScript::FindDevPosEntry(m_strDevPos, deviceId);
    if (!entry)
        return;
    RunJavaScript(ui->m_pAxWidget_2, MapScript::PosDev(deviceId, entry->quotedName, entry->longitude, entry->latitude));
}

void QDevMapWidget::OnGotoPositionSlot() {
    // The visible page decides which map is addressed, and the radio button decides whether the
    // address or the device id is used. An empty address is ignored.
    const bool alarmMap = ui->stackedWidget->currentIndex() == 0;
    MapBrowser* target = alarmMap ? ui->m_pAxWidget : ui->m_pAxWidget_2;
    if (ui->radioButton->isChecked()) {
        const QString address = ui->m_pLeAddr->text();
        if (!address.isEmpty())
            RunJavaScript(target, MapScript::PosByAddr(address));
        return;
    }
    const QString id = ui->m_pLeDevID->text();
    if (alarmMap)
        RunJavaScript(ui->m_pAxWidget, MapScript::PosDev(id, "'teset'", "123123", "123123"));
    else
        LocateDevice(id);
}
