/*
 * Lists a device's recordings and turns the ticked ones into plan rows that the download manager
 * takes as jobs. A query sends one request a day and gives the library its id; the callback finds
 * the request by that id and has the GUI thread fill the query list. Each plan row keeps its
 * state, segments and request id as item data, and the state decides whether the row can be handed
 * out, stopped or cleared. The manager reports progress and failure as text to DownloadErrorSlot,
 * which moves the state on.
 */
#include "DownloadWidget.h"

#include "PlaybackRelay.h"
#include "PlaybackResources.h"
#include "QDownloadMng.h"
#include "TrackDelegate.h"
#include "Ui_DownloadWidget.h"

#include "CNormalSendBuffer.h"
#include "ClientPaths.h"
#include "CtreeitemData.h"
#include "OptionIni.h"
#include "RequestRelay.h"
#include "RequestTable.h"
#include "RequestTimeouts.h"
#include "devicetree/TreeItemRole.h"
#include "TreeNodeType.h"
#include "Ostrel/Ostrel.h"
#include "platform/filedialog/ProgramFileDialog.h"

#include <QCalendarWidget>
#include <QFileDialog>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolTip>

namespace {

// Applies to each day's request by itself, not to the query as a whole.
constexpr int kQueryLimitMs = 15000;
constexpr int kProgressColumn = 6;
// Query rows are written in this format and PlanFilePath parses them with it; if the two differed,
// the times would be missing from the file names.
constexpr const char* kTimeFormat = "yyyy-MM-dd hh:mm:ss";

// Lets the free functions and the class share one translation context.
QString Tr(const char* text) { return QCoreApplication::translate("DownloadWidget", text); }

// The stop call takes a callback, but its outcome is read from the return value.
void CALLBACK IgnoreResult(int, void*) {}

// The caller owns the item until it is put into a model, which then deletes it.
QStandardItem* Item(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// Puts each segment on a line of its own, so that in a joined row the begins in one cell stand
// level with the ends in the next.
QString LinesOf(const DownloadSegments& segments, bool begins)
{
    QString text;
    for (const auto& pair : segments)
        text += (begins ? pair.first : pair.second) + QLatin1Char('\n');
    return text;
}

} // namespace

DownloadWidget::DownloadWidget(QWidget* parent) : QDialog(parent), ui(new Ui_DownloadWidget)
{
    InitPlaybackResources();
    qRegisterMetaType<DownloadSegmentsPtr>("DownloadSegmentsPtr");
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowIcon(QIcon(QStringLiteral("./images/logo.png")));
    setWindowTitle(ui->m_pLabelTitle->text());
    // Designed for a 1680-pixel screen; a wider one widens it as it does the main window, so that
    // the query list beside the plan shows its record types.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(qMax(width(), width() * screen->geometry().width() / 1680), height());
    // A blocking connection holds the emitting thread until the slot has finished, which keeps the
    // record behind the pointer alive. Emitting it from the GUI thread would deadlock.
    connect(this, &DownloadWidget::GetRecordDateTimeInfoCallbackSignal, this,
            &DownloadWidget::GetRecordDateTimeInfoCallbackSlot, Qt::BlockingQueuedConnection);

    const QLocale locale = OptionIni::IsChineseLanguage(OptionIni::TextValue("LocalBase/language", "zh-CN.qm"))
                               ? QLocale(QLocale::Chinese, QLocale::China)
                               : QLocale(QLocale::English);
    for (QDateTimeEdit* edit : {ui->m_pDtBegin, ui->m_pDtEnd}) {
        edit->setLocale(locale);
        // The popup calendar exists only where the edit has one, and it needs the locale set
        // separately.
        if (QCalendarWidget* calendar = edit->calendarWidget())
            calendar->setLocale(locale);
    }
    // The range starts as yesterday 00:00 to today 00:00, which makes one day to query. It is set
    // before the change signals are connected, so OnQueryDtChangedSlot shows no tooltip during
    // construction.
    const QDateTime begin(QDate::currentDate().addDays(-1), QTime(0, 0, 0));
    ui->m_pDtBegin->setDateTime(begin);
    ui->m_pDtEnd->setDateTime(begin.addDays(1));

    // The models have no parent and a view does not own its model, so the destructor deletes both.
    m_pQueryModel = new QStandardItemModel(0, 5);
    m_pQueryModel->setHorizontalHeaderLabels({Tr("设备ID"), Tr("通道"), Tr("开始时间"), Tr("结束时间"), Tr("录像类型")});
    m_pPlanModel = new QStandardItemModel(0, 8);
    m_pPlanModel->setHorizontalHeaderLabels({Tr("设备ID"), Tr("通道"), Tr("开始时间"), Tr("结束时间"), Tr("录像类型"),
                                             Tr("下载路径"), Tr("进度"), QStringLiteral("flag")});
    m_pDelegate = new TrackDelegate(kProgressColumn, this);
    ui->m_pTableDownload->setItemDelegate(m_pDelegate);
    ui->m_pTableRemote->setModel(m_pQueryModel);
    ui->m_pTableDownload->setModel(m_pPlanModel);
    ui->m_pTableRemote->setColumnWidth(0, 80);
    ui->m_pTableRemote->setColumnWidth(1, 30);
    const int planWidths[] = {80, 30, 70, 70, 70, 200};
    for (int column = 0; column < 6; ++column)
        ui->m_pTableDownload->setColumnWidth(column, planWidths[column]);
    ui->m_pTableDownload->setColumnHidden(7, true);

    m_pManager = std::make_unique<QDownloadMng>(this);
    // Direct: both live on the GUI thread, and a status must reach its row before any clearing
    // of the plan can move another row into its place.
    connect(m_pManager.get(), &QDownloadMng::DownloadFinishedSignal, this, &DownloadWidget::DownloadFinishedSlot,
            Qt::DirectConnection);
    connect(m_pManager.get(), &QDownloadMng::DownloadErrorSignal, this, &DownloadWidget::DownloadErrorSlot,
            Qt::DirectConnection);
    ui->m_pLeDownloadPath->setText(QStringLiteral("%1%2").arg(ClientPaths::ProgramFolder(), "/Download/Record/"));

    connect(ui->pushButton, &QPushButton::clicked, this, &DownloadWidget::OnQueryDataSlot);
    connect(ui->m_pDtBegin, &QDateTimeEdit::dateTimeChanged, this, &DownloadWidget::OnQueryDtChangedSlot);
    connect(ui->m_pDtEnd, &QDateTimeEdit::dateTimeChanged, this, &DownloadWidget::OnQueryDtChangedSlot);
    connect(ui->m_pBtnClose_2, &QPushButton::clicked, this, &DownloadWidget::OnCloseSlot);
    connect(ui->m_pCbxCheckAllRemote, &QCheckBox::clicked, this, &DownloadWidget::OnCheckAllSlot);
    connect(ui->m_pCbxCheckAllDownload, &QCheckBox::clicked, this, &DownloadWidget::OnCheckAllSlot);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &DownloadWidget::OnAddPlanSlot);
    connect(ui->pushButton_3, &QPushButton::clicked, this, &DownloadWidget::OnBrowserPathSlot);
    connect(ui->pushButton_4, &QPushButton::clicked, this, &DownloadWidget::OnStopDownloadSlot);
    connect(ui->pushButton_5, &QPushButton::clicked, this, &DownloadWidget::OnClearDownloadListSlot);
}

DownloadWidget::~DownloadWidget()
{
    // The requests are children of this dialog and die with it, so they are forgotten first; a
    // callback that comes late must not find one.
    ForgetChildRequests(this);
    m_pManager.reset();  // it still reads the plan rows
    delete m_pQueryModel;
    delete m_pPlanModel;
    delete ui;
}

// Makes one folder name of a device id. "../x" first becomes ".._x" and then "___x"; an empty id
// becomes "_", so the path keeps its folder level.
QString DownloadWidget::SafeFolderName(const QString& devId)
{
    QString name = devId;
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.replace(QStringLiteral(".."), QStringLiteral("__"));
    return name.isEmpty() ? QStringLiteral("_") : name;
}

// A segment from 08:00:00 to 09:30:00 gives a name that ends in "08_00_00-09_30_00.264", with the
// date in front of the begin only. Underscores replace the colons, which Windows does not allow in
// file names, and the English locale keeps the digits the same under any system language.
QString DownloadWidget::PlanFilePath(const QString& folder, const QString& devId, const QString& begin,
                                     const QString& end)
{
    const QLocale english(QLocale::English);
    const QDateTime from = QDateTime::fromString(begin, QLatin1String(kTimeFormat));
    const QDateTime to = QDateTime::fromString(end, QLatin1String(kTimeFormat));
    return QStringLiteral("%1/%2/%3-%4.264")
        .arg(folder, SafeFolderName(devId), english.toString(from, QStringLiteral("yyyy-MM-dd hh_mm_ss")),
             english.toString(to, QStringLiteral("hh_mm_ss")));
}

// Subtracts day numbers counted in UTC from the epoch, not hours passed. A span of exactly 24
// hours gives 1; two times within the same UTC day give 0, and QueryRecords then sends nothing.
int DownloadWidget::QueryDayCount(const QDateTime& begin, const QDateTime& end)
{
    const auto day = [](const QDateTime& t) { return t.toMSecsSinceEpoch() / 1000 / 86400; };
    return int(day(end) - day(begin));
}

// An index without a payload leaves the dialog as it was. Otherwise the channel box is refilled
// and a query starts at once.
void DownloadWidget::SetDevice(const QModelIndex& index)
{
    const CtreeitemData* row = index.isValid() ? PayloadOf(index.data(RolePayload)) : nullptr;
    if (!row)
        return;
    ui->m_pCbxChnnl->clear();
    if (row->m_nNodeType == TreeNodeDevice) {
        const QAbstractItemModel* model = index.model();
        // The channels hang below the first column, whichever column the index came from. The row
        // number of each becomes its channel number, counted from 0.
        const QModelIndex first = index.sibling(index.row(), 0);
        for (int i = 0; i < model->rowCount(first); ++i)
            ui->m_pCbxChnnl->insertItem(i, model->index(i, 0, first).data(Qt::DisplayRole).toString(), i);
    } else if (row->m_nNodeType == TreeNodeChannel) {
        // A channel row queries its own channel.
        ui->m_pCbxChnnl->insertItem(0, index.sibling(index.row(), 0).data(Qt::DisplayRole).toString(), row->m_nNumber);
    }
    ui->m_pLeDevId->setText(row->m_strID);
    QueryRecords();
}

void DownloadWidget::OnQueryDataSlot() { QueryRecords(); }

// Old results go first, then each day of the range gets its own request. The answers may come in
// any order, as each adds its own rows.
void DownloadWidget::QueryRecords()
{
    m_pQueryModel->removeRows(0, m_pQueryModel->rowCount());
    const QString devId = ui->m_pLeDevId->text();
    // The box data holds the channel number, counted from 0; -1 stands for no channel selected.
    const int channel = ui->m_pCbxChnnl->currentIndex() < 0 ? -1 : ui->m_pCbxChnnl->currentData().toInt();
    const int type = ui->m_pCbxType->currentIndex();
    const QDateTime begin = ui->m_pDtBegin->dateTime();
    const int days = QueryDayCount(begin, ui->m_pDtEnd->dateTime());
    const QByteArray id = devId.toUtf8();
    for (int i = 0; i < days; ++i) {
        const QDate date = begin.date().addDays(i);
        // The request carries channel and type along, and the answer's rows are built from them;
        // changes in the dialog made meanwhile do not affect them.
        auto* request = new CNormalSendBuffer(devId, this, channel, type, 0, this);
        // Registered before the library call, since the answer may come on another thread before
        // that call returns.
        const uint32_t requestId = RegisterRequest(QVariant::fromValue(request));
        request->m_nRequestID = requestId;
        _REPLAYDATE day{uint16_t(date.year()), uint8_t(date.month()), uint8_t(date.day())};
        // The library gets the id and not the pointer, so an answer to a request that has already
        // ended finds nothing instead of a deleted object.
        const int issued = OSTREL_GetRecordDateTimeInfo(&DownloadWidget::GetRecordDateTimeInfoCallback,
                                                        id.constData(), channel, &day, type,
                                                        reinterpret_cast<void*>(uintptr_t(requestId)));
        // Any result but 1 means the day was not accepted. Its request leaves the table before it
        // is deleted, and the remaining days are still tried.
        if (issued != 1) {
            RemoveRequest(requestId);
            delete request;
            continue;
        }
        ConnectTimerTimeout(request, this, {}, kQueryLimitMs);
        StartRequestTimer(request);
    }
}

// This first lookup only saves waiting for the GUI thread when the request is already gone; it
// leaves the entry in the table for the slot to take.
void DownloadWidget::GetRecordDateTimeInfoCallback(int nResult, _REPLAY_TIMELINE_RES* res, void* pUserData)
{
    const auto id = uint64_t(reinterpret_cast<uintptr_t>(pUserData));
    if (!FindRequest(id, false))
        return;
    // The record lives only during this call: the GUI thread copies it while the call waits. The
    // request is looked up there again, since its time-out may have ended it meanwhile.
    RunOnGuiThreadAndWait([=] {
        auto* request = qobject_cast<CNormalSendBuffer*>(FindRequest(id, false));
        if (auto* owner = request ? qobject_cast<DownloadWidget*>(request->m_pOwner) : nullptr)
            owner->GetRecordDateTimeInfoCallbackSlot(nResult, res, pUserData);
    });
}

void DownloadWidget::GetRecordDateTimeInfoCallbackSlot(int nResult, REPLAY_TIMELINE_RES* res, void* pData)
{
    const auto id = uint64_t(reinterpret_cast<uintptr_t>(pData));
    // This lookup takes the request out of the table, so a second answer with the same id finds
    // nothing, and the slot is the one to delete it.
    auto* request = qobject_cast<CNormalSendBuffer*>(FindRequest(id, true));
    if (!request)
        return;
    // Stopped before the rows are added, so the time-out cannot end a request that is being
    // answered.
    request->m_pTimer->stop();
    // A failed answer adds no rows, but the request is still deleted below.
    if (nResult == 0 && res) {
        const QLocale english(QLocale::English);
        const QDate date(res->date.wYear, res->date.byMonth, res->date.byDay);
        const _REPLAY_SEGMENT* segments = ReplaySegments(res);
        for (int i = 0; i < res->nCount; ++i) {
            // The segments hold times of day only; the date comes from the head of the answer and
            // is the same for all of them.
            const QDateTime begin(date, QTime(segments[i].start.wHour, segments[i].start.byMinute,
                                              segments[i].start.bySecond));
            const QDateTime end(date, QTime(segments[i].end.wHour, segments[i].end.byMinute, segments[i].end.bySecond));
            AddQueryRow(request->m_strDevID, request->m_nA, english.toString(begin, QLatin1String(kTimeFormat)),
                        english.toString(end, QLatin1String(kTimeFormat)), request->m_nB);
        }
        FitColumnsToContents(ui->m_pTableRemote);
    }
    delete request;
}

// Compares the stored data and not the shown text, because the shown channel is one higher. The
// caller uses the returned cell just as a sign that the row exists.
QStandardItem* DownloadWidget::FindQueryRow(QString devId, int channel, QString begin, QString end, int type)
{
    for (int row = 0; row < m_pQueryModel->rowCount(); ++row) {
        QStandardItem* first = m_pQueryModel->item(row, 0);
        if (first->data(DownloadRoleDevId).toString() == devId && first->data(DownloadRoleChannel).toInt() == channel &&
            first->data(DownloadRoleSegments).toString() == begin && first->data(DownloadRoleEnd).toString() == end &&
            first->data(DownloadRoleType).toInt() == type &&
            first->data(DownloadRoleDevId).isValid())
            return m_pQueryModel->item(row, 1);
    }
    return nullptr;
}

// A recording already in the list is not added again.
void DownloadWidget::AddQueryRow(QString devId, int channel, QString begin, QString end, int type)
{
    if (FindQueryRow(devId, channel, begin, end, type))
        return;
    QStandardItem* first = Item(devId);
    first->setCheckable(true);
    first->setCheckState(Qt::Unchecked);
    // A row with a shorter id is shown but carries no data, so FindQueryRow does not match it.
    if (devId.size() >= 8) {
        first->setData(devId, DownloadRoleDevId);
        first->setData(channel, DownloadRoleChannel);
        first->setData(begin, DownloadRoleSegments);
        first->setData(end, DownloadRoleEnd);
        first->setData(type, DownloadRoleType);
    }
    // Channel 0 is shown as "1", while the data above keeps 0.
    m_pQueryModel->appendRow({first, Item(QString::number(channel + 1)), Item(begin), Item(end), Item(Tr("普通"))});
}

// Keeps the end between the begin and one day after it. With a begin on the 5th at 00:00, an end
// on the 8th or on the 3rd becomes the 6th at 00:00.
void DownloadWidget::OnQueryDtChangedSlot(QDateTime)
{
    const QString tip = Tr("当前最大查询时间跨度为2天。");
    ui->m_pDtBegin->setToolTip(tip);
    ui->m_pDtEnd->setToolTip(tip);
    const QDateTime begin = ui->m_pDtBegin->dateTime();
    // Setting the end fires this slot again from within; that inner call finds the range in order
    // and changes nothing, so the recursion stops there.
    if (ui->m_pDtEnd->dateTime() < begin)
        ui->m_pDtEnd->setDateTime(begin.addDays(1));
    if (begin.addDays(1) < ui->m_pDtEnd->dateTime())
        ui->m_pDtEnd->setDateTime(begin.addDays(1));
    QToolTip::showText(ui->m_pDtEnd->mapToGlobal(QPoint(0, 0)), ui->m_pDtEnd->toolTip(), ui->m_pDtEnd, QRect(), 3000);
}

// Only hides the window, so the plan and its running downloads stay.
void DownloadWidget::OnCloseSlot() { hide(); }

void DownloadWidget::OnHeaderCheckBoxClicked(bool bChecked)
{
    for (int row = 0; row < m_pQueryModel->rowCount(); ++row)
        m_pQueryModel->item(row, 0)->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
}

// Both check boxes share this slot, and the sender tells which list is meant.
void DownloadWidget::OnCheckAllSlot(bool on)
{
    if (sender() == ui->m_pCbxCheckAllRemote) {
        OnHeaderCheckBoxClicked(on);
        return;
    }
    for (int row = 0; row < m_pPlanModel->rowCount(); ++row)
        m_pPlanModel->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Without joining, each ticked row becomes a plan row with its own file. With joining, one plan
// row gets all the segments, while its device, channel and file name come from the last ticked
// row.
void DownloadWidget::OnAddPlanSlot()
{
    const QString folder = ui->m_pLeDownloadPath->text();
    if (folder.isEmpty())
        return;
    auto joined = std::make_shared<DownloadSegments>();
    const bool join = ui->m_pCbxDownOnOneFile->isChecked();
    QString lastDevId, lastBegin, lastEnd;
    int lastChannel = 0, lastType = 0;
    for (int row = 0; row < m_pQueryModel->rowCount(); ++row) {
        if (m_pQueryModel->item(row, 0)->checkState() != Qt::Checked)
            continue;
        lastDevId = m_pQueryModel->item(row, 0)->text();
        // The text holds the channel as shown, from 1, which is how plan rows and jobs count it.
        lastChannel = m_pQueryModel->item(row, 1)->text().toInt();
        lastBegin = m_pQueryModel->item(row, 2)->text();
        lastEnd = m_pQueryModel->item(row, 3)->text();
        lastType = m_pQueryModel->item(row, 4)->text().toInt();
        joined->emplace_back(lastBegin, lastEnd);
        if (!join) {
            auto single = std::make_shared<DownloadSegments>(DownloadSegments{{lastBegin, lastEnd}});
            AddPlanRow(PlanFilePath(folder, lastDevId, lastBegin, lastEnd), lastDevId, lastChannel, lastType, single);
        }
    }
    // Joining nothing plans nothing: a row without a device or a span would never start.
    if (join && !joined->empty())
        AddPlanRow(PlanFilePath(folder, lastDevId, lastBegin, lastEnd), lastDevId, lastChannel, lastType, joined);
    FitColumnsToContents(ui->m_pTableDownload);
}

void DownloadWidget::FitColumnsToContents(QTableView* table)
{
    // The designed widths are the least; a device id or a record type is never cut.
    const int designed[] = {80, 30, 70, 70, 70};
    // The query list has five columns, so its column 4 is the last and is skipped; the plan has
    // eight, so both columns are fitted there.
    for (int column : {0, 4}) {
        if (column == table->model()->columnCount() - 1)
            continue;  // the last column stretches
        table->resizeColumnToContents(column);
        // Content that needs 60 pixels in a column designed for 80 leaves it at 80; content of 120
        // widens it.
        table->setColumnWidth(column, qMax(designed[column], table->columnWidth(column)));
    }
}

void DownloadWidget::AddPlanRow(QString path, QString devId, int channel, int type, DownloadSegmentsPtr list)
{
    QStandardItem* first = Item(devId);
    first->setCheckable(true);
    first->setCheckState(Qt::Unchecked);
    QStandardItem* progress = Item(QStringLiteral("0"));
    // The status goes on the progress cell. Its role number equals that of the device id, which
    // does no harm because the id sits on the first cell.
    progress->setData(Tr("就绪"), DownloadRoleStatus);
    const DownloadSegments none;
    // A missing list is shown as one without segments.
    const DownloadSegments& segments = list ? *list : none;
    m_pPlanModel->appendRow({first, Item(QString::number(channel)), Item(LinesOf(segments, true)),
                             Item(LinesOf(segments, false)), Item(Tr("普通")), Item(path), progress, Item(QString())});
    // Without a device the row gets no state, and TakePendingJobs passes over rows that have none.
    if (!devId.isEmpty()) {
        first->setData(DownloadWaiting, DownloadRoleState);
        first->setData(devId, DownloadRoleDevId);
        first->setData(channel, DownloadRoleChannel);
        first->setData(QVariant::fromValue(list), DownloadRoleSegments);
        first->setData(type, DownloadRoleType);
    }
}

void DownloadWidget::SetState(int row, int state) { m_pPlanModel->item(row, 0)->setData(state, DownloadRoleState); }

void DownloadWidget::SetStatus(int row, const QString& status)
{
    m_pPlanModel->item(row, kProgressColumn)->setData(status, DownloadRoleStatus);
}

// Affects ticked rows that are waiting or running; finished and failed ones keep their state and
// status.
void DownloadWidget::OnStopDownloadSlot()
{
    for (int row = 0; row < m_pPlanModel->rowCount(); ++row) {
        QStandardItem* first = m_pPlanModel->item(row, 0);
        const int state = first->data(DownloadRoleState).toInt();
        if (first->checkState() != Qt::Checked || (state != DownloadWaiting && state != DownloadRunning))
            continue;
        // An id of 0 means no request runs for the row, so marking it stopped is enough to keep
        // TakePendingJobs from handing it out.
        const uint64_t id = first->data(DownloadRoleRequest).toULongLong();
        auto* request = id ? qobject_cast<QPlaybackSendBuffer*>(FindRequest(id, false)) : nullptr;
        // A stop the library refuses keeps the job and its request; the row is stopped all the
        // same, so it can be cleared and does not stay running for good.
        const QByteArray devId = request ? request->m_strDevID.toUtf8() : QByteArray();
        if (request && OSTREL_StopRePlay(&IgnoreResult, devId.constData(), request->m_nChannel, this) == 1) {
            // The request counts channels from 0 and the job from 1, hence the added one. The job
            // is removed while the request still exists, because its fields are the arguments.
            m_pManager->RemoveJob(first->index(), request->m_strFileName, request->m_strDevID, request->m_nChannel + 1);
            RemoveRequest(id);
            delete request;
        }
        SetStatus(row, Tr("用户已停止"));
        SetState(row, DownloadStopped);
    }
}

// Takes out stopped and failed rows; waiting, running and finished ones stay.
void DownloadWidget::OnClearDownloadListSlot()
{
    QList<int> rows;
    for (int row = 0; row < m_pPlanModel->rowCount(); ++row) {
        const int state = m_pPlanModel->item(row, 0)->data(DownloadRoleState).toInt();
        if (state == DownloadStopped || state == DownloadFailed)
            rows.append(row);
    }
    // Goes from the bottom up, so a removal does not shift the rows still to be removed: of rows 1
    // and 3, row 3 goes first and row 1 keeps its number.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        m_pPlanModel->removeRow(*it);
}

void DownloadWidget::OnBrowserPathSlot()
{
    QFileDialog dialog(this, Tr("请选择存放路径"), ClientPaths::ProgramFolder() + QLatin1Char('/'));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setViewMode(QFileDialog::List);
    ProgramFileDialog::Prepare(dialog);
    // Cancelling leaves the path as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().first();
    if (!chosen.isEmpty())
        ui->m_pLeDownloadPath->setText(chosen);
}

// Nothing to do here: a row becomes finished through the status text "100" in DownloadErrorSlot.
void DownloadWidget::DownloadFinishedSlot(QModelIndex) {}

// Handles progress as well as errors. "42" changes just the status, "100" also sets the row to
// finished, and a text containing 失败 sets it to failed.
void DownloadWidget::DownloadErrorSlot(QModelIndex index, QString strText)
{
    // The row may have been cleared meanwhile, which leaves the index invalid. The state is
    // written to the cell the index names, so that has to be the row's first cell.
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.model() != m_pPlanModel)
        return;
    SetStatus(index.row(), strText);
    if (strText == QLatin1String("100"))
        m_pPlanModel->setData(index, DownloadFinished, DownloadRoleState);
    else if (strText.contains(QStringLiteral("失败")))
        m_pPlanModel->setData(index, DownloadFailed, DownloadRoleState);
}

// Hands out waiting rows from the top, at most max of them, and returns how many entries of the
// array were filled.
int DownloadWidget::TakePendingJobs(DownloadJob* jobs, int max)
{
    int filled = 0;
    for (int row = 0; row < m_pPlanModel->rowCount() && filled < max; ++row) {
        QStandardItem* first = m_pPlanModel->item(row, 0);
        // Missing data would convert to 0, which is DownloadWaiting, so a row without a state has
        // to be ruled out before the comparison.
        if (!first->data(DownloadRoleState).isValid() || first->data(DownloadRoleState).toInt() != DownloadWaiting)
            continue;
        // While its device has a job, the row keeps waiting and is looked at again on the next
        // call.
        if (m_pManager->HasJob(first->text()))
            continue;
        // Marked as running right away, so that the next call does not hand out the same row.
        SetState(row, DownloadRunning);
        DownloadJob& job = jobs[filled++];
        job.path = m_pPlanModel->item(row, 5)->text();
        job.devId = first->text();
        job.channel = first->data(DownloadRoleChannel).toInt();
        job.recordType = first->data(DownloadRoleType).toInt();
        // Kept as a persistent index, which follows the row when rows above it are cleared.
        job.row = first->index();
        // Job and row share one list, so the job keeps its segments even if the row is removed.
        job.segments = first->data(DownloadRoleSegments).value<DownloadSegmentsPtr>();
    }
    return filled;
}

// Keys are not passed on to QDialog, so Enter does not press a default button.
void DownloadWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        hide();
}

// The window has no frame to drag it by, so press, move and release feed m_drag before the base
// class sees them.
void DownloadWidget::mousePressEvent(QMouseEvent* event)
{
    m_drag.Press(this, event);
    QDialog::mousePressEvent(event);
}

void DownloadWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.Move(this, event);
    QDialog::mouseMoveEvent(event);
}

void DownloadWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag.Release(event);
    QDialog::mouseReleaseEvent(event);
}
