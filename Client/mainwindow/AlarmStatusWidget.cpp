/*
 * Draws a gauge whose pointer follows the unread count, and scales the panel around it to the
 * primary screen. No counter has a variable of its own: the setters write label_3 or label_4, and
 * paintEvent reads label_3 back and turns it into an angle, so the text and the pointer cannot
 * disagree. Button clicks are passed on to the PanelHost, and do nothing while there is none.
 * Panel size and pointer lengths are both taken from a design for a screen 1680 pixels wide.
 */
#include "AlarmStatusWidget.h"

#include "ContentsMinimum.h"
#include "MainWindowRules.h"
#include "PanelHost.h"
#include "Ui_AlarmStatusWidget.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {
const QColor kGaugeBlue(3, 142, 227);

// An empty or non-numeric label counts as 0.
int LabelCount(const QLabel* label)
{
    return label->text().toInt(nullptr, 10);
}

int PrimaryScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the design width is used, which makes every scale factor here 1.
    return screen ? screen->geometry().width() : 1680;
}
}  // namespace

AlarmStatusWidget::AlarmStatusWidget(QWidget* parent) : QFrame(parent), ui(new Ui_AlarmStatusWidget)
{
    ui->setupUi(this);
    ui->label_3->setText("0");
    // These connections are matched by slot name at run time, so renaming a slot still compiles
    // but leaves its button dead.
    connect(ui->pushButton_2, SIGNAL(clicked()), this, SLOT(OnQueryRealTimeMsgSlot()));
    connect(ui->pushButton, SIGNAL(clicked()), this, SLOT(OnQueryHistoryMsgSlot()));
}

AlarmStatusWidget::~AlarmStatusWidget()
{
    delete ui;
}

void AlarmStatusWidget::UpdateAlarmCount(bool newAlarm)
{
    const int unread = LabelCount(ui->label_3) + (newAlarm ? 1 : -1);
    ui->label_3->setText(QString::number(unread < 0 ? 0 : unread));
    if (newAlarm)
        ui->label_4->setText(QString::number(LabelCount(ui->label_4) + 1));
    update();
}

void AlarmStatusWidget::SetUnreadCount(int count)
{
    ui->label_3->setText(QString::number(count));
    update();
}

void AlarmStatusWidget::SetTodayCount(int count)
{
    ui->label_4->setText(QString::number(count));
    update();
}

void AlarmStatusWidget::ResetTodayCount()
{
    // The gauge is not repainted here, because the pointer depends on label_3 alone and a label
    // redraws its own text.
    ui->label_4->setText("0");
}

void AlarmStatusWidget::AdjustSizeToScreen()
{
    const int W = PrimaryScreenWidth();
    // Multiplying before dividing keeps the integer result close: a width of 1920 gives a = 308
    // and then b = 322.
    const int a = W * 270 / 1680;
    const int b = a * 283 / 270;
    setMinimumSize(a, b);
    setMaximumSize(a, b);
    // Below the designed screen the form's pixel widths shrink with the panel, so that both rows fit
    // its width; the counters' holders never get less than their counters and captions need.
    const auto forScreen = [W](int designed) { return MainWindowRules::ForScreenWidth(designed, W); };
    for (QWidget* count : {ui->widget_3, ui->widget_6})
        count->setMinimumWidth(forScreen(50));
    for (QWidget* holder : {ui->widget_2, ui->widget_11}) {
        holder->setMinimumWidth(forScreen(30));
        ContentsMinimum::Keep(holder);
    }
    for (QPushButton* button : {ui->pushButton_2, ui->pushButton})
        button->setMinimumWidth(forScreen(75));
    ui->horizontalLayout->setSpacing(forScreen(16));
    // The lower block is as tall as its two rows where the panel's share of its height is less.
    const int h = qMax(b * 71 / 283, ui->verticalLayout->totalMinimumSize().height());
    ui->widget->setMinimumSize(a, h);
    ui->widget->setMaximumSize(a, h);
    ui->widget->resize(a, h);
    // The block ends a scaled 10 pixels above the panel's bottom edge. With b = 322 and h = 80 its
    // top is at 322 - 11 - 80 = 231.
    ui->widget->move(a / 2 - ui->widget->width() / 2, b - b * 10 / 283 - h);
}

int AlarmStatusWidget::PointerAngle(int unreadCount)
{
    const int limited = unreadCount > 100 ? 100 : unreadCount;
    // The pointer is drawn downwards and turned clockwise, so 42 degrees points to the lower left,
    // and 50 unread gives 42 + 138 = 180, straight up.
    return 42 + limited * 276 / 100;
}

void AlarmStatusWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on all coordinates are relative to the gauge's centre, 14 pixels above the middle
    // of the panel.
    painter.translate(width() / 2, height() / 2 - 14);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kGaugeBlue, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(QRect(QPoint(-8, -8), QPoint(7, 7)));

    const int angle = PointerAngle(LabelCount(ui->label_3));
    const int screenWidth = PrimaryScreenWidth();
    DrawPointer(&painter, angle, 1, screenWidth * 29 / 1680, kGaugeBlue, 0, 8);
    const int outerLength = screenWidth * 38 / 1680;
    // At the design width the thin part covers 8 to 37 pixels from the centre and this thicker one
    // 38 to 76, so together they read as one pointer.
    DrawPointer(&painter, angle, 3, outerLength, kGaugeBlue, -1, outerLength);
}

void AlarmStatusWidget::DrawPointer(QPainter* painter, int angle, int width, int height,
                                    const QColor& color, int x, int y)
{
    // Without save and restore the rotation would add up, and the second part would be drawn at
    // twice the angle.
    painter->save();
    painter->rotate(angle);
    painter->setBrush(color);
    painter->setPen(Qt::NoPen);
    painter->drawRoundedRect(QRect(x, y, width, height), 1.0, 1.0);
    painter->restore();
}

void AlarmStatusWidget::OnQueryRealTimeMsgSlot()
{
    if (PanelHost* host = PanelHost::Instance())
        host->ToggleMsgPanel();
}

void AlarmStatusWidget::OnQueryHistoryMsgSlot()
{
    if (PanelHost* host = PanelHost::Instance())
        host->OnShowUnReadMsgSlot();
}
