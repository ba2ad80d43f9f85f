/*
 * Shows submitted operations in a three-column tree and passes row and result writes straight to
 * that tree. A sender builds a record with MakeSubmitted, adds it with AddOptLog, and later
 * overwrites its waiting text through one of the SetOpt methods, naming the record by address or
 * id. No second list of records is kept here, so a write depends on the tree still having the row.
 */
#include "QOptResultWidget.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QStyleOption>

#include "Ui_QOptResultWidget.h"

QOptResultWidget::QOptResultWidget(QWidget* parent) : QWidget(parent), ui(new Ui_QOptResultWidget) {
    ui->setupUi(this);
    QDevTreeView* tree = ui->m_pTreeWidget;
    tree->setFrameShape(QFrame::NoFrame);
    // Sorting stays off because a sort by column would undo the newest-first order that AddOptLog
    // builds.
    tree->setSortingEnabled(false);
    tree->header()->setSortIndicatorShown(false);
    tree->setDropIndicatorShown(false);
    tree->setAllColumnsShowFocus(false);
    tree->InitModel(false);
    tree->header()->setStretchLastSection(true);
    tree->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // QMap returns its values in ascending key order, so keys 0 to 2 fix the column positions.
    // Callers write results to column 2.
    m_mapHeader = {{0, tr("操作")}, {1, tr("操作时间")}, {2, tr("处理结果")}};
    tree->ResetModel(m_mapHeader.values(), true, true);
}

QOptResultWidget::~QOptResultWidget() { delete ui; }

QDevTreeView* QOptResultWidget::TreeView() const { return ui->m_pTreeWidget; }

TreeItem* QOptResultWidget::AddOptLog(COptLogData* record, TreeItem* parent) {
    // First child: the newest operation stands at the top, sub-rows in the reverse of their adding.
    TreeItem* row = ui->m_pTreeWidget->AddOptLogItem(record, parent, false);
    // Expanding comes before measuring, so that sub-rows count towards the column widths too. The
    // loop bound 3 must match the entries in m_mapHeader.
    ui->m_pTreeWidget->expandAll();
    for (int column = 0; column < 3; ++column)
        ui->m_pTreeWidget->resizeColumnToContents(column);
    return row;
}

void QOptResultWidget::SetOptResult(COptLogData* record, int column, const QString& text, int mark) {
    ui->m_pTreeWidget->SetOptLogColumn(record, column, text, mark);
}

void QOptResultWidget::SetOptResult(OptRecordId record, int column, const QString& text, int mark) {
    ui->m_pTreeWidget->SetOptLogColumn(record, column, text, mark);
}

void QOptResultWidget::SetOptSubResults(COptLogData* record, const QString& text) {
    ui->m_pTreeWidget->SetOptLogResult(record, text);
}

void QOptResultWidget::SetOptSubResults(OptRecordId record, const QString& text) {
    ui->m_pTreeWidget->SetOptLogResult(record, text);
}

void QOptResultWidget::SetOptSubResult(COptLogData* record, const QString& key, int column, const QString& text,
                                       int mark, bool onRow, QDevTreeView::OptKeyMatch match) {
    ui->m_pTreeWidget->SetOptLogSubResult(record, key, column, text, mark, onRow, match);
}

void QOptResultWidget::SetOptSubResult(OptRecordId record, const QString& key, int column, const QString& text,
                                       int mark, bool onRow, QDevTreeView::OptKeyMatch match) {
    ui->m_pTreeWidget->SetOptLogSubResult(record, key, column, text, mark, onRow, match);
}

COptLogData* QOptResultWidget::MakeSubmitted(const QString& key, const QString& operation) {
    // The English locale keeps the digits and separators the same on every system; without an
    // AM/PM marker hh counts to 23, so five past three in the afternoon reads 15:05:00.
    const QString time = QLocale(QLocale::English).toString(QDateTime::currentDateTime(), "yyyy-MM-dd hh:mm:ss");
    auto* record = new COptLogData(key, operation, time, SubmittedText());
    // AddOptLog takes node types 8 and 9 alone, so the type is set before the record reaches a
    // caller.
    record->m_nNodeType = TreeNodeOptRecord;
    return record;
}

QString QOptResultWidget::SubmittedText() { return tr("已提交, 等待处理结果..."); }

QString QOptResultWidget::TimeoutText() { return tr("失败: 执行超时. "); }

// A QWidget subclass does not draw a style sheet background by itself; drawing PE_Widget with this
// widget's state makes it appear.
void QOptResultWidget::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
