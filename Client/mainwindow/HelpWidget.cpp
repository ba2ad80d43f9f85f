/*
 * Shows the help panel and turns each task button into the start of a guided tour. The button
 * slots pass a task number to StartTour, which hides the panel and asks the panel host for step 0;
 * those numbers are the keys of the tour table. Which buttons are offered is settled once, in the
 * constructor, from the host's user type.
 */
#include "HelpWidget.h"

#include "FramelessWindow.h"
#include "PanelHost.h"
#include "Ui_HelpWidget.h"

#include <QKeyEvent>
#include <QTextDocument>
#include <QtMath>

HelpWidget::HelpWidget(QWidget* parent) : QDialog(parent), ui(new Ui_HelpWidget)
{
    ui->setupUi(this);
    setWindowTitle(tr("帮助面板"));
    // The introduction's CJK font may stand taller than designed: the box grows until its last
    // line shows whole.
    QTextDocument* intro = ui->textEdit->document();
    // The width has to be set first, because the document's height depends on where its lines
    // wrap; the frame is then counted at top and bottom.
    intro->setTextWidth(width() - 40);
    const int introHeight = qCeil(intro->size().height()) + 2 * ui->textEdit->frameWidth();
    ui->textEdit->setMinimumHeight(qMax(ui->textEdit->minimumHeight(), introHeight));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    connect(ui->m_pBtnClose, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->pushButton, SIGNAL(clicked()), this, SLOT(OnAddUserSlot()));
    connect(ui->pushButton_2, SIGNAL(clicked()), this, SLOT(OnModyfyUserSlot()));
    connect(ui->pushButton_3, SIGNAL(clicked()), this, SLOT(OnDelUserSlot()));
    connect(ui->pushButton_4, SIGNAL(clicked()), this, SLOT(OnAddDevSlot()));
    connect(ui->pushButton_5, SIGNAL(clicked()), this, SLOT(OnModyfyDevInfoSlot()));
    connect(ui->pushButton_6, SIGNAL(clicked()), this, SLOT(OnUnDistributionDevSlot()));
    connect(ui->pushButton_7, SIGNAL(clicked()), this, SLOT(OnBindDevSlot()));
    connect(ui->pushButton_8, SIGNAL(clicked()), this, SLOT(OnUnBindDevSlot()));
    connect(ui->pushButton_9, SIGNAL(clicked()), this, SLOT(OnDelDevSlot()));

    const PanelHost* host = PanelHost::Instance();
    const int userType = host ? host->CurrentUserType() : 0;
    // Types 3 and 9 lose just the delete-device button and type 1 keeps the whole panel. Other
    // types, including 0 when no host is registered, lose groupBox_2.
    if (userType == 3 || userType == 9)
        ui->pushButton_9->hide();
    else if (userType != 1)
        ui->groupBox_2->hide();
}

HelpWidget::~HelpWidget()
{
    delete ui;
}

void HelpWidget::mousePressEvent(QMouseEvent* event)
{
    FramelessWindow::StartNativeMove(this, event);
}

void HelpWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        event->ignore();
}

void HelpWidget::paintEvent(QPaintEvent*)
{
    FramelessWindow::PaintRoundedPanel(this);
}

void HelpWidget::StartTour(int task)
{
    // The panel goes first so that it does not cover the control the tour is about to frame.
    hide();
    if (PanelHost* host = PanelHost::Instance())
        host->ShowGuideStep(task, 0);
}

void HelpWidget::OnAddDevSlot() { StartTour(0); }
void HelpWidget::OnModyfyDevInfoSlot() { StartTour(1); }
void HelpWidget::OnUnDistributionDevSlot() { StartTour(2); }
void HelpWidget::OnBindDevSlot() { StartTour(3); }
void HelpWidget::OnUnBindDevSlot() { StartTour(4); }
void HelpWidget::OnDelDevSlot() { StartTour(5); }
void HelpWidget::OnAddUserSlot() { StartTour(6); }
void HelpWidget::OnModyfyUserSlot() { StartTour(7); }
void HelpWidget::OnDelUserSlot() { StartTour(8); }
