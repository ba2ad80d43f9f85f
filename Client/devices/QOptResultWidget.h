#pragma once
#include <QMap>
#include <QWidget>

#include "COptLogData.h"
#include "QDevTreeView.h"

class TreeItem;
class Ui_QOptResultWidget;

// The operation-result list of the main window (page "操作" of the message panel): one row per
// operation submitted to the platform, newest first, with its submission time and its result,
// which the page that sent it writes later. Rows are only ever added; the list owns them.
// GUI thread only.
class QOptResultWidget : public QWidget {
    Q_OBJECT
public:
    explicit QOptResultWidget(QWidget* parent = nullptr);
    ~QOptResultWidget() override;

    // Adds the record's row first under parent (null: at the top level) and returns it; the list
    // owns the record from then on. A record of a node type other than 8 or 9 adds nothing: null
    // is returned and the record stays the caller's.
    TreeItem* AddOptLog(COptLogData* record, TreeItem* parent);

    // The writes find the record's row by its address, or by its id; an answer that may arrive
    // after its row went uses the id. A record that has no row makes them do nothing.
    void SetOptResult(COptLogData* record, int column, const QString& text, int mark);
    void SetOptResult(OptRecordId record, int column, const QString& text, int mark);
    void SetOptSubResults(COptLogData* record, const QString& text);
    void SetOptSubResults(OptRecordId record, const QString& text);
    void SetOptSubResult(COptLogData* record, const QString& key, int column, const QString& text, int mark,
                         bool onRow, QDevTreeView::OptKeyMatch match = QDevTreeView::OptKeyMatch::Prefix);
    void SetOptSubResult(OptRecordId record, const QString& key, int column, const QString& text, int mark,
                         bool onRow, QDevTreeView::OptKeyMatch match = QDevTreeView::OptKeyMatch::Prefix);

    // A new operation row of node type 8 as every page submits it: key, operation, the current
    // local time "yyyy-MM-dd hh:mm:ss" and "已提交, 等待处理结果...".
    static COptLogData* MakeSubmitted(const QString& key, const QString& operation);
    static QString SubmittedText();
    static QString TimeoutText();  // "失败: 执行超时. "

    QDevTreeView* TreeView() const;

    QMap<int, QString> m_mapHeader;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui_QOptResultWidget* ui;
};
