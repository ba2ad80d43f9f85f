#pragma once
// Pages that the device trees open belong to other folders of the program (device administration,
// remote playback). Until a folder provides its class, a plain form of the same name holds its place,
// so that the tree's action runs and shows what it was asked for; the real class is used as soon as
// its header exists.
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QModelIndex>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "CtreeitemData.h"

class QDevTreeView;
class TreeItem;

namespace pending_pages {
// A frameless form with one line that says what it stands for.
inline void Describe(QWidget* form, const QString& objectName, const QString& text)
{
    form->setObjectName(objectName);
    auto* layout = form->layout() ? static_cast<QVBoxLayout*>(form->layout()) : new QVBoxLayout(form);
    QLabel* line = form->findChild<QLabel*>(QStringLiteral("pendingText"));
    if (!line) {
        line = new QLabel(form);
        line->setObjectName(QStringLiteral("pendingText"));
        line->setWordWrap(true);
        layout->addWidget(line);
    }
    line->setText(text);
    form->adjustSize();
}
} // namespace pending_pages

#if __has_include("devices/QDiyEditWidget.h")
#include "devices/QDiyEditWidget.h"
#else
// The in-place editor of an area or channel name.
class QDiyEditWidget : public QWidget
{
public:
    explicit QDiyEditWidget(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("QDiyEditWidget"));
        setAutoFillBackground(true);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        m_pLineEdit = new QLineEdit(this);
        m_pLineEdit->setObjectName(QStringLiteral("m_pLineEdit"));
        m_pButton = new QPushButton(this);
        m_pButton->setObjectName(QStringLiteral("m_pBtnOk"));
        row->addWidget(m_pLineEdit);
        row->addWidget(m_pButton);
    }
    void InitEdit(const QString& name, int id)
    {
        m_pLineEdit->setText(name);
        m_pLineEdit->selectAll();
        m_pLineEdit->setFocus();
        m_nID = id;
    }
    void SetModelIndex(const QModelIndex& index) { m_index = index; }
    void SetActionText(const QString& text) { m_pButton->setText(text); }
    void SetEditable(bool editable) { m_pLineEdit->setReadOnly(!editable); }
    void AddArea(const QModelIndex& index, CtreeitemData*) { m_index = index; }
    void DeleteArea() {}
    void HideIfIdle() { hide(); }
    bool IsBusy() const { return false; }

    int m_nID = 0;
    QModelIndex m_index;

private:
    QLineEdit* m_pLineEdit = nullptr;
    QPushButton* m_pButton = nullptr;
};
#endif

#if __has_include("devices/QTermimalUseMngDevWidget.h")
#include "devices/QTermimalUseMngDevWidget.h"
#else
// The device account form: adds a device under an area (mode 1) or modifies one (mode 0).
class QTermimalUseMngDevWidget : public QWidget
{
public:
    explicit QTermimalUseMngDevWidget(QWidget* parent = nullptr) : QWidget(parent) { resize(613, 659); }
    void InitForm(int mode, CtreeitemData* payload)
    {
        const QString action = mode == 1 ? QStringLiteral("添加设备") : QStringLiteral("修改设备");
        setWindowTitle(action);
        pending_pages::Describe(this, QStringLiteral("QTermimalUseMngDevWidget"),
                                payload ? action + QStringLiteral(": ") + payload->m_strName : action);
    }
    void SetSubmitEnabled(bool enabled) { m_bSubmitEnabled = enabled; }
    void SetPositionData(double, double, const QString&) {}

    int m_nAreaID = 0;
    bool m_bSubmitEnabled = true;
};
#endif

#if __has_include("devices/PredistributionDevItemWidget.h")
#include "devices/PredistributionDevItemWidget.h"
#else
// The detail form of one pre-distribution request.
class PredistributionDevItemWidget : public QWidget
{
public:
    explicit PredistributionDevItemWidget(QWidget* parent = nullptr) : QWidget(parent) { resize(557, 703); }
    void SetOwnerView(QDevTreeView* view) { m_pOwnerView = view; }
    void SetItemData(CtreeitemData* payload, const QModelIndex& index, TreeItem*)
    {
        m_index = index;
        pending_pages::Describe(this, QStringLiteral("PredistributionDevItemWidget"),
                                payload ? payload->m_strID + QStringLiteral(" ") + payload->m_strName : QString());
    }
    QDevTreeView* m_pOwnerView = nullptr;
    QModelIndex m_index;
};
#endif

#if __has_include("devices/QDeviceInfoWidget.h")
#include "devices/QDeviceInfoWidget.h"
#else
// The devices bound to and distributed by one account, run modally.
class QDeviceInfoWidget : public QDialog
{
public:
    QDeviceInfoWidget(const QString& accountId, int accountType, QWidget* parent = nullptr) : QDialog(parent)
    {
        pending_pages::Describe(this, QStringLiteral("QDeviceInfoWidget"),
                                QStringLiteral("%1 (%2)").arg(accountId).arg(accountType));
    }
};
#endif

#if __has_include("playback/PlayBackPage.h")
#include "playback/PlayBackPage.h"
#else
// The remote playback page of one device channel.
class PlayBackPage : public QWidget
{
public:
    explicit PlayBackPage(QWidget* parent = nullptr) : QWidget(parent) { resize(1024, 700); }
    void OpenForDevice(CtreeitemData* channel)
    {
        m_strDevID = channel ? channel->m_strID : QString();
        m_nChannel = channel ? channel->m_nNumber : -1;
        pending_pages::Describe(this, QStringLiteral("PlayBackPage"),
                                QStringLiteral("%1 %2").arg(m_strDevID).arg(m_nChannel + 1));
    }
    QString m_strDevID;
    int m_nChannel = -1;
};
#endif

#if __has_include("playback/DownloadWidget.h")
#include "playback/DownloadWidget.h"
#else
// The record download dialog of one device.
class DownloadWidget : public QWidget
{
public:
    explicit DownloadWidget(QWidget* parent = nullptr) : QWidget(parent) { resize(800, 600); }
    void SetDevice(const QModelIndex& device)
    {
        m_device = device;
        pending_pages::Describe(this, QStringLiteral("DownloadWidget"), device.data().toString());
    }
    QPersistentModelIndex m_device;
};
#endif
