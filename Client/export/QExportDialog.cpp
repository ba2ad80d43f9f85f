/*
 * Takes an export from the choice of columns to the written file. SetExportData fills the left
 * list, the operator moves columns to the right list, and OnExportSlot turns that list into column
 * names and numbers for a worker made by QExcelHelper. The worker is kept in m_pExportThread under
 * the dialog's kind, where the record calls of the page look it up; clearing that entry is how
 * completion, failure and cancelling cut the page off from the worker. m_liveWorkers is separate
 * and still knows such workers, so that the destructor can stop them.
 */
#include "QExportDialog.h"

#include "ExportExpiredDevThread.h"
#include "ExportLogThread.h"
#include "ExportOnOfflineLogThread.h"
#include "ExportPayLogThread.h"
#include "ExportPredistributionDevListThread.h"
#include "ExportUserThread.h"
#include "FramelessWindow.h"
#include "MainWindowLink.h"
#include "QExcelHelper.h"
#include "QMessageBoxEx.h"
#include "QTitleBarButton.h"

#include "platform/filedialog/ProgramFileDialog.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMetaMethod>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

#include <mutex>

namespace {

// Guards the two hooks below, which the ForTesting setters replace.
std::mutex g_hooksMutex;
QExportDialog::SaveFileChooser g_saveFileChooser;
std::function<void(const QString&)> g_fileOpener;

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& startPath, const QString& filter) {
    // The hook is copied under the lock and called after its release. Otherwise the mutex would be
    // held for as long as the chooser runs, and a hook that calls a setter would deadlock.
    QExportDialog::SaveFileChooser hook;
    {
        std::lock_guard<std::mutex> lock(g_hooksMutex);
        hook = g_saveFileChooser;
    }
    if (hook)
        return hook(parent, caption, startPath, filter);
    QFileDialog chooser(parent, caption, startPath, filter);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: "list" becomes "list.xls".
    chooser.setDefaultSuffix(QStringLiteral("xls"));
    ProgramFileDialog::Prepare(chooser);
    // Cancelling returns a null string, which is what OnExportSlot tests for.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return QString();
    return chooser.selectedFiles().first();
}

// Opens the file with the desktop's application for its type, unless a hook takes the call.
void OpenFile(const QString& path) {
    std::function<void(const QString&)> hook;
    {
        std::lock_guard<std::mutex> lock(g_hooksMutex);
        hook = g_fileOpener;
    }
    if (hook) {
        hook(path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The program's box: 1 when the operator confirms. Longer messages wrap instead of being cut at the
// box's width.
int AskOperator(QWidget* parent, const QString& text) {
    QMessageBoxEx box(parent);
    box.label_2->setWordWrap(true);
    box.SetMessage(text, QString());
    return box.exec();
}

// The pages' requests for all records, in the order the dialog asks for them.
const char* const kRecordRequests[] = {"QueryPage", "QueryAccountCount", "QueryCount"};

}  // namespace

// The kind is stored unchecked; KindSlot bounds it wherever it is used as an index. The window has
// no system frame and a translucent background, so moving it and painting its panel are done in
// mousePressEvent and paintEvent.
QExportDialog::QExportDialog(QWidget* parent, int nExportKind) : QDialog(parent), m_nExportKind(nExportKind) {
    setupUi();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

QExportDialog::~QExportDialog() {
    // A worker still writing must not outlive the dialog it reports to, nor run while its parent
    // deletes it.
    for (const QPointer<ExportFileThread>& worker : m_liveWorkers) {
        // The pointer is null once a finished worker has deleted itself.
        if (worker)
            worker->StopAndWait();
    }
    delete[] m_pRows;
}

// Builds the title bar above a body of three columns: the left list, the buttons and the right
// list, with the progress bar across all three. Texts and connections come last, when every widget
// they name exists.
void QExportDialog::setupUi() {
    setObjectName(QStringLiteral("QExportDialog"));
    resize(472, 436);
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(1, 1, 1, 2);

    m_pWidgetTitle = new QWidget(this);
    m_pWidgetTitle->setObjectName(QStringLiteral("m_pWidgetTitle"));
    m_pWidgetTitle->setFixedHeight(20);
    auto* titleLayout = new QGridLayout(m_pWidgetTitle);
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 2, 4, 0);
    m_pLabelTitle = new QLabel(m_pWidgetTitle);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelTitle->setStyleSheet(QStringLiteral("color:white;padding-left:6px;"));
    m_pLabelTitle->setMinimumWidth(300);
    titleLayout->addWidget(m_pLabelTitle, 0, 0);
    titleLayout->addItem(new QSpacerItem(335, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    m_pBtnClose_0 = new QTitleBarButton(m_pWidgetTitle);
    m_pBtnClose_0->setObjectName(QStringLiteral("m_pBtnClose_0"));
    m_pBtnClose_0->setFixedSize(31, 18);
    titleLayout->addWidget(m_pBtnClose_0, 0, 2);
    gridLayout->addWidget(m_pWidgetTitle, 0, 0);

    widget_f = new QWidget(this);
    widget_f->setObjectName(QStringLiteral("widget_f"));
    widget_f->setMinimumHeight(200);
    auto* bodyLayout = new QGridLayout(widget_f);
    label = new QLabel(widget_f);
    label->setObjectName(QStringLiteral("label"));
    bodyLayout->addWidget(label, 0, 0);
    label_2 = new QLabel(widget_f);
    label_2->setObjectName(QStringLiteral("label_2"));
    bodyLayout->addWidget(label_2, 0, 2);
    m_pListLeft = new QListWidget(widget_f);
    m_pListLeft->setObjectName(QStringLiteral("m_pListLeft"));
    m_pListLeft->setSelectionMode(QAbstractItemView::ExtendedSelection);
    bodyLayout->addWidget(m_pListLeft, 1, 0);

    widget_ctrl = new QWidget(widget_f);
    widget_ctrl->setObjectName(QStringLiteral("widget_ctrl"));
    auto* buttons = new QVBoxLayout(widget_ctrl);
    // The lambda parents its buttons to widget_ctrl, which therefore has to be created first.
    auto button = [this](const char* name) {
        auto* b = new QPushButton(widget_ctrl);
        b->setObjectName(QString::fromLatin1(name));
        // No button acts on Return: the keys that reach the window are ignored.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    m_pBtnAddSel = button("m_pBtnAddSel");
    m_pBtnAddAll = button("m_pBtnAddAll");
    m_pBtnRemoveSel = button("m_pBtnRemoveSel");
    m_pBtnRemoveAll = button("m_pBtnRemoveAll");
    m_pBtnExport = button("m_pBtnExport");
    m_pBtnCancelExport = button("m_pBtnCancelExport");
    buttons->addWidget(m_pBtnAddSel);
    buttons->addWidget(m_pBtnAddAll);
    buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    buttons->addWidget(m_pBtnRemoveSel);
    buttons->addWidget(m_pBtnRemoveAll);
    buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    buttons->addWidget(m_pBtnExport);
    buttons->addWidget(m_pBtnCancelExport);
    bodyLayout->addWidget(widget_ctrl, 1, 1);

    m_pListRight = new QListWidget(widget_f);
    m_pListRight->setObjectName(QStringLiteral("m_pListRight"));
    m_pListRight->setSelectionMode(QAbstractItemView::ExtendedSelection);
    bodyLayout->addWidget(m_pListRight, 1, 2);
    m_pProcessBar = new QProgressBar(widget_f);
    m_pProcessBar->setObjectName(QStringLiteral("m_pProcessBar"));
    m_pProcessBar->setRange(0, 100);
    m_pProcessBar->setValue(0);
    bodyLayout->addWidget(m_pProcessBar, 2, 0, 1, 3);
    gridLayout->addWidget(widget_f, 1, 0);

    setTabOrder(m_pBtnExport, m_pBtnClose_0);
    setTabOrder(m_pBtnClose_0, m_pListLeft);
    setTabOrder(m_pListLeft, m_pListRight);

    retranslateUi();
    connect(m_pBtnClose_0, &QPushButton::clicked, this, &QDialog::reject);
    // The two add buttons share a slot, as do the two remove buttons; the slot tells them apart by
    // sender().
    connect(m_pBtnAddSel, &QPushButton::clicked, this, &QExportDialog::OnAddItemSlot);
    connect(m_pBtnAddAll, &QPushButton::clicked, this, &QExportDialog::OnAddItemSlot);
    connect(m_pBtnRemoveSel, &QPushButton::clicked, this, &QExportDialog::OnRemoveItemSlot);
    connect(m_pBtnRemoveAll, &QPushButton::clicked, this, &QExportDialog::OnRemoveItemSlot);
    connect(m_pBtnExport, &QPushButton::clicked, this, &QExportDialog::OnExportSlot);
    connect(m_pBtnCancelExport, &QPushButton::clicked, this, &QExportDialog::OnCancelExportSlot);
}

void QExportDialog::retranslateUi() {
    m_pLabelTitle->setText(tr("导出资料"));
    setWindowTitle(m_pLabelTitle->text());
    m_pBtnClose_0->setToolTip(tr("关闭"));
    label->setText(tr("导出备选列"));
    label_2->setText(tr("导出列"));
    m_pBtnAddSel->setText(tr("选中>>"));
    m_pBtnAddAll->setText(tr("全部>>"));
    m_pBtnRemoveSel->setText(tr("<<选中"));
    m_pBtnRemoveAll->setText(tr("<<全部"));
    m_pBtnExport->setText(tr("导出"));
    m_pBtnCancelExport->setText(tr("取消导出"));
}

// Index into m_pExportThread. A kind outside 0 to 5 uses slot 0: both -1 and 6 give 0, in line
// with the default worker of CreateExportThread.
int QExportDialog::KindSlot() const {
    return m_nExportKind >= 0 && m_nExportKind < kKindCount ? m_nExportKind : 0;
}

QWidget* QExportDialog::PromptParent() {
    if (g_pMainWindowLink)
        if (QWidget* window = g_pMainWindowLink->Window())
            return window;
    return this;
}

// State without a running export. The cancel button is enabled too; pressing it then finds no
// worker and changes nothing.
void QExportDialog::SetIdle() {
    m_pBtnCancelExport->setEnabled(true);
    m_pBtnExport->setEnabled(true);
}

void QExportDialog::SetExportData(const QString& title, const QMap<int, QString>& columns, QStringList* rows,
                                  int rowCount) {
    m_pListLeft->clear();
    m_pListRight->clear();
    m_strTitle = title;
    m_pLabelTitle->setText(title);
    setWindowTitle(title);
    m_mapColumn = columns;
    // Passing the array already held must not free it, since it stays in use.
    if (rows != m_pRows)
        delete[] m_pRows;
    m_pRows = rows;
    // Without rows the count is forced to 0, whatever the caller passed.
    m_nRowCount = rows ? rowCount : 0;
    // QMap iterates in key order, so the left list starts sorted by column number. The number
    // travels in the item's data, because neither the text nor the position identifies the column
    // after items have been moved.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        auto* item = new QListWidgetItem(it.value(), m_pListLeft);
        item->setData(kColumnNumberRole, it.key());
    }
    m_pProcessBar->setValue(0);
}

void QExportDialog::SetExportButtonEnabled(bool enabled) {
    m_pBtnExport->setEnabled(enabled);
}

namespace {

// Moves the taken items to the end of the other list, keeping their text and column number.
void MoveItems(QListWidget* from, QListWidget* to, bool selectedOnly) {
    // The items are collected before the first one is moved. Removing them while walking the list
    // by row would shift the later rows and skip entries.
    QList<QListWidgetItem*> taken;
    if (selectedOnly) {
        taken = from->selectedItems();
    } else {
        for (int i = 0; i < from->count(); ++i)
            taken << from->item(i);
    }
    for (QListWidgetItem* item : taken) {
        auto* copy = new QListWidgetItem(item->text(), to);
        copy->setData(QExportDialog::kColumnNumberRole, item->data(QExportDialog::kColumnNumberRole));
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete from->takeItem(from->row(item));
    }
}

}  // namespace

// Any sender other than the "selected" button moves the whole list, and so does a direct call,
// where sender() is null.
void QExportDialog::OnAddItemSlot() {
    MoveItems(m_pListLeft, m_pListRight, sender() == m_pBtnAddSel);
}

void QExportDialog::OnRemoveItemSlot() {
    MoveItems(m_pListRight, m_pListLeft, sender() == m_pBtnRemoveSel);
}

void QExportDialog::OnExportSlot() {
    if (m_pListRight->count() == 0)
        return;
    // Both buttons stay disabled while the file chooser is open. Cancelling becomes possible with
    // the first progress step below 100.
    m_pBtnCancelExport->setEnabled(false);
    m_pBtnExport->setEnabled(false);
    m_pProcessBar->setValue(0);

    QStringList names;
    QList<int> numbers;
    for (int i = 0; i < m_pListRight->count(); ++i) {
        names << m_pListRight->item(i)->text();
        numbers << m_pListRight->item(i)->data(kColumnNumberRole).toInt();
    }
    QStringList* rows = nullptr;
    if (m_pRows) {
        // The device password is shown on the pre-distribution page but never leaves it.
        const bool dropPassword = m_nExportKind == 2;
        // The worker gets its own array, holding just the chosen cells in the chosen order: with
        // columns 3 and 0, a row {a, b, c, d} becomes {d, a}. m_pRows stays untouched for a
        // further export.
        rows = new QStringList[static_cast<size_t>(m_nRowCount)];
        for (int r = 0; r < m_nRowCount; ++r) {
            rows[r].reserve(numbers.size());
            for (const int column : numbers) {
                const bool password = dropPassword && column == ExportPredistributionDevListThread::kPasswordColumn;
                // The password column keeps an empty cell so that the cells after it stay under
                // their titles. value() also gives an empty string for a column the row does not
                // have.
                rows[r] << (password ? QString() : m_pRows[r].value(column));
            }
        }
    }

    const QString path = ChooseSaveFile(this, tr("请选择保存文件的路径"), QStringLiteral("./%1.xls").arg(m_strTitle),
                                        QStringLiteral("Excel Files (*.xls)"));
    m_strFilePath = path;
    // No worker exists yet at this point, so the array is still the dialog's to free.
    if (path.isNull()) {
        delete[] rows;
        SetIdle();
        m_pProcessBar->setValue(0);
        return;
    }
    qDebug() << path;
    // The worker is stored before the records are requested. The request runs as a direct call,
    // and a page that answers within it must already find the worker in its slot. The title serves
    // as both sheet name and title.
    m_pExportThread[KindSlot()] = QExcelHelper::CreateExportThread(
        m_nExportKind, path, m_strTitle, m_strTitle, names, numbers, rows, rows ? m_nRowCount : 0, this);
    if (!rows)
        RequestRecordsFromParent();
}

// Looks the request up by name in the parent's meta-object, so the pages need no common base
// class. The names form the outer loop, so a page with several of them gets the earliest name in
// kRecordRequests, whatever order it declares them in.
bool QExportDialog::RequestRecordsFromParent() {
    QObject* page = parent();
    if (!page)
        return false;
    const QMetaObject* meta = page->metaObject();
    for (const char* name : kRecordRequests) {
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // Overloads with another number of parameters are passed over, as is a parameter that
            // is neither bool nor int; the search then goes on.
            if (method.name() != name || method.parameterCount() != 1)
                continue;
            // The argument means "for an export"; the pages take it as bool or as int.
            if (method.parameterType(0) == QMetaType::Bool)
                return method.invoke(page, Qt::DirectConnection, Q_ARG(bool, true));
            if (method.parameterType(0) == QMetaType::Int)
                return method.invoke(page, Qt::DirectConnection, Q_ARG(int, 1));
        }
    }
    return false;
}

// Steps other than 100 only move the bar and keep cancelling available. Step 100 means the file is
// complete: the worker is released, the buttons are switched back and the operator is asked about
// opening the file.
void QExportDialog::UpdateUISlot(int nStep) {
    m_pProcessBar->setValue(nStep);
    if (nStep != 100) {
        m_pBtnCancelExport->setEnabled(true);
        m_pBtnExport->setEnabled(false);
        return;
    }
    // When the sender is known, only its own entry is released, so a newer export in another state
    // is left alone. When it is not, every entry is released and the path chosen last is used.
    auto* finished = qobject_cast<ExportFileThread*>(sender());
    for (QPointer<ExportFileThread>& worker : m_pExportThread) {
        if (!worker || (finished && worker != finished))
            continue;
        worker->Stop();
        worker->quit();
        // Only the reference is dropped here; the object deletes itself through its finished
        // signal.
        worker = nullptr;
    }
    m_pBtnExport->setEnabled(true);
    m_pBtnCancelExport->setEnabled(false);
    // The file of the worker that finished: a later export may have chosen another one meanwhile.
    const QString path = finished ? finished->m_strFilePath : m_strFilePath;
    // The prompt runs its own event loop, in which the worker may be deleted and another export
    // may begin. That is why the path was copied and the buttons were reset before it.
    if (AskOperator(PromptParent(), tr("数据已经导出完毕, 是否现在打开导出文件?")) == 1)
        OpenFile(path);
}

// Stops the workers without waiting for them, so the window stays responsive. With the entry
// cleared, records that still arrive from the page find no worker and are dropped.
void QExportDialog::OnCancelExportSlot() {
    for (QPointer<ExportFileThread>& worker : m_pExportThread) {
        if (!worker)
            continue;
        worker->Stop();
        worker->quit();
        worker = nullptr;
        SetIdle();
    }
}

// Clears the entry before the prompt opens, so that records arriving while it is shown no longer
// reach the failed worker.
void QExportDialog::OnExportFailedSlot(const QString& filePath, const QString& reason) {
    auto* failed = qobject_cast<ExportFileThread*>(sender());
    for (QPointer<ExportFileThread>& worker : m_pExportThread) {
        if (worker && (!failed || worker == failed))
            worker = nullptr;
    }
    SetIdle();
    m_pProcessBar->setValue(0);
    // The two-argument form of arg() replaces both markers in one pass, so a "%2" inside the file
    // path is not taken for a marker.
    AskOperator(PromptParent(), tr("导出文件无法写入: %1 (%2)").arg(filePath, reason));
}

// QPointer turns null when its worker is deleted; sweeping those entries here keeps the list from
// growing with every export.
void QExportDialog::KeepWorker(ExportFileThread* worker) {
    m_liveWorkers.removeAll(nullptr);
    m_liveWorkers.append(worker);
}

void QExportDialog::SetTotalCount(int total) {
    ExportFileThread* worker = m_pExportThread[KindSlot()];
    // Only a worker that waits for its total may pass: one without page rows that has not been
    // started. A total reported again during the export is therefore ignored.
    if (!worker || worker->m_pRows || worker->isRunning() || worker->isFinished())
        return;
    if (total > 0) {
        // Set before start(), so that the thread sees the total from its first step.
        worker->m_nTotalCount = total;
        worker->start(QThread::InheritPriority);
        return;
    }
    // The entry is cleared before the prompt, whose event loop could let further calls from the
    // page in. As the thread never ran, no finished signal will delete the worker, so that is done
    // explicitly.
    m_pExportThread[KindSlot()] = nullptr;
    worker->deleteLater();  // never started
    SetIdle();
    m_pProcessBar->setValue(0);
    AskOperator(PromptParent(), tr("无记录导出."));
}

// The cast does the filtering: it gives null for an empty slot as well as for a worker of another
// class, and in both cases the record is ignored.
template <typename Worker, typename Record>
void QExportDialog::Push(const Record& record) {
    if (auto* worker = qobject_cast<Worker*>(m_pExportThread[KindSlot()].data()))
        worker->PushRecord(&record);
}

// Overload resolution on the record type selects the worker class that the current worker must
// have.
void QExportDialog::PushRecord(const _GET_DEV_ALARMLIST_RESPONSE& record) { Push<ExportLogThread>(record); }
void QExportDialog::PushRecord(const _ADDNEWACCOUNTINFO& record) { Push<ExportUserThread>(record); }
void QExportDialog::PushRecord(const _PREDISTRIBUTIONDEV& record) { Push<ExportPredistributionDevListThread>(record); }
void QExportDialog::PushRecord(const _GET_DEV_ONOFFLINE_LOG_RESPONSE& record) { Push<ExportOnOfflineLogThread>(record); }
void QExportDialog::PushRecord(const _GET_EXPIRED_DEVLIST_RESPONSE& record) { Push<ExportExpiredDevThread>(record); }
void QExportDialog::PushRecord(const _GET_CLUBUSER_PAY_LOG_RESPONSE& record) { Push<ExportPayLogThread>(record); }

void QExportDialog::EndOfRecords(bool ok) {
    ExportFileThread* worker = m_pExportThread[KindSlot()];
    // An export of page rows has its data already and must not be ended by the page.
    if (!worker || worker->m_pRows)
        return;
    if (!ok) {
        // Cleared first, so that nothing more is pushed. A running worker is told to end and
        // deletes itself when finished, while one that never started has to be deleted here.
        m_pExportThread[KindSlot()] = nullptr;
        SetIdle();
        if (worker->isRunning()) {
            worker->EndOfRecords(false);
        } else if (!worker->isFinished()) {
            worker->deleteLater();  // the total never came: nothing to write
        }
        return;
    }
    // The end mark is given before a possible start, so that a worker started just below already
    // knows its list is complete.
    worker->EndOfRecords(true);
    // A list that ends before its total was given is written as it came.
    if (!worker->isRunning() && !worker->isFinished())
        worker->start(QThread::InheritPriority);
}

// An empty function brings the normal file chooser back.
void QExportDialog::SetSaveFileChooserForTesting(SaveFileChooser chooser) {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_saveFileChooser = std::move(chooser);
}

// An empty function brings the desktop's opening of files back.
void QExportDialog::SetFileOpenerForTesting(std::function<void(const QString&)> opener) {
    std::lock_guard<std::mutex> lock(g_hooksMutex);
    g_fileOpener = std::move(opener);
}

// Keys other than Escape do not reach QDialog's own handler, which would let Return press a
// default button.
void QExportDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    event->ignore();
}

void QExportDialog::mousePressEvent(QMouseEvent* event) {
    FramelessWindow::StartNativeMove(this, event);
}

void QExportDialog::paintEvent(QPaintEvent*) {
    FramelessWindow::PaintRoundedPanel(this);
}
