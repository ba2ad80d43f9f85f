/*
 * Builds a picker window in code, passes a device's position into its map page and takes the
 * clicked position back. The page's SavePositionData command fills the position members, and
 * OnSaveSlot hands them to the opener through mapLinks. SetDatas names that opener, so it has to
 * come before a save. Both buttons merely hide the window, so the same page serves the next
 * device.
 */
#include "QGetPositionWidget.h"

#include "FramelessWindow.h"
#include "MapBrowser.h"
#include "MapLinks.h"
#include "MapScript.h"
#include "QDevMapWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

QGetPositionWidget::QGetPositionWidget(const QString& pagePath, QWidget* parent) : QWidget(parent) {
    auto tr = [](const char* text) { return QCoreApplication::translate("QGetPositionWidget", text); };
    setObjectName("QGetPositionWidget");
    resize(932, 673);
    setStyleSheet("QWidget#QGetPositionWidget\n{\n\tborder: 1px outset #161618;\n\tbackground-color: rgb(238, 238, "
                  "238);\n\n}");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    widget_2 = new QWidget(this);
    widget_2->setObjectName("widget_2");
    outer->addWidget(widget_2);
    auto* column = new QVBoxLayout(widget_2);
    m_pAxWidget = MapBrowser::Create(widget_2);
    m_pAxWidget->setObjectName("ui->m_pAxWidget");
    m_pAxWidget->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(m_pAxWidget, 1);
    widget = new QWidget(widget_2);
    widget->setObjectName("widget");
    auto* row = new QHBoxLayout(widget);
    label = new QLabel(tr("请在设备所在的地图点上单击鼠标左键, 然后点击【保存】按钮"), widget);
    label->setObjectName("label");
    label->setStyleSheet("color:blue;");
    row->addWidget(label);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton = new QPushButton(tr("返回"), widget);
    pushButton->setObjectName("pushButton");
    row->addWidget(pushButton);
    pushButton_2 = new QPushButton(tr("保存"), widget);
    pushButton_2->setObjectName("pushButton_2");
    row->addWidget(pushButton_2);
    column->addWidget(widget);
    setWindowTitle(tr("经纬度坐标拾取"));

    connect(pushButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(pushButton_2, &QPushButton::clicked, this, &QGetPositionWidget::OnSaveSlot);
    connect(m_pAxWidget, &MapBrowser::LoadFinishedSignal, this, &QGetPositionWidget::NavigateComplete2);
    connect(m_pAxWidget, &MapBrowser::CommandSignal, this, &QGetPositionWidget::CallFromJsSlot);
    // Loading starts after the signals are connected, so neither the end of the load nor an early
    // command is missed.
    m_pAxWidget->Load(pagePath);
}

QGetPositionWidget::~QGetPositionWidget() { m_pAxWidget->close(); }

// The opener is kept as a plain pointer and is not owned; it must live until the save or until the
// next call names another one.
void QGetPositionWidget::SetDatas(QString deviceId, double longitude, double latitude, QString location,
                                  QWidget* opener) {
    m_pOpener = opener;
    QDevMapWidget::RunJavaScript(m_pAxWidget, MapScript::SetDatas(deviceId, longitude, latitude, location));
    m_pAxWidget->setFocus(Qt::OtherFocusReason);
}

void QGetPositionWidget::CallFromJsSlot(const QString& address, bool* cancel) {
    const std::optional<MapScript::Command> command = MapScript::SplitCommand(address);
    if (!command || command->name.compare(QLatin1String("SavePositionData"), Qt::CaseInsensitive) != 0)
        return;
    const QStringList fields = MapScript::Fields(command->argument, QLatin1Char('@'), true);
    if (fields.size() != 3)
        return;
    m_dbLongitude = MapScript::ReadNumber(fields[0]);
    m_dbLatitude = MapScript::ReadNumber(fields[1]);
    m_strLocation = fields[2];
    *cancel = true;
}

// The result of the load is ignored; the map takes the focus after a failed load too.
void QGetPositionWidget::NavigateComplete2(bool) { m_pAxWidget->setFocus(Qt::OtherFocusReason); }

void QGetPositionWidget::OnSaveSlot() {
    // Without an opener or a link nothing is handed over, yet the window still closes.
    if (m_pOpener && mapLinks().setPositionData)
        mapLinks().setPositionData(m_pOpener, m_dbLongitude, m_dbLatitude, m_strLocation);
    hide();
}

void QGetPositionWidget::mousePressEvent(QMouseEvent* event) {
    // A press within a map-sized rectangle at the window's top left is ignored; a press elsewhere
    // drags the window, since it has no title bar of its own to do so.
    if (QRect(QPoint(0, 0), m_pAxWidget->size()).contains(event->position().toPoint()))
        return;
    FramelessWindow::StartNativeMove(this, event);
}

void QGetPositionWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Alpha 30 of 255 makes this a green veil of about 12 percent.
    painter.fillRect(rect(), QColor(0, 255, 0, 30));
}
