/*
 * Sets up a frameless feedback dialog whose close button rejects it; moving the window and
 * painting its panel go to FramelessWindow from the mouse and paint handlers.
 */
#include "QQuestionUploadDlg.h"

#include "FramelessWindow.h"
#include "Ui_QQuestionUploadDlg.h"

#include <QIcon>

QQuestionUploadDlg::QQuestionUploadDlg(QWidget* parent) : QDialog(parent), ui(new Ui_QQuestionUploadDlg)
{
    ui->setupUi(this);
    connect(ui->m_pBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    // These string-based connections are resolved by name at run time: renaming a slot, or moving
    // it out of the slots section, still compiles but leaves the button dead.
    connect(ui->pushButton_2, SIGNAL(clicked()), this, SLOT(OnSendSlot()));
    connect(ui->pushButton, SIGNAL(clicked()), this, SLOT(OnBrowserImgSlot()));

    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowIcon(QIcon("./images/logo.png"));
    setWindowTitle(tr("意见反馈"));
    ui->textBrowser->setPlaceholderText(
        tr("1. 请详细描述您的问题。\n2. 请尽量上传出现问题时的截图。\n3. 请留下您的真实联系方式，以便工作人员联系您。"));
}

QQuestionUploadDlg::~QQuestionUploadDlg()
{
    delete ui;
}

void QQuestionUploadDlg::mousePressEvent(QMouseEvent* event)
{
    FramelessWindow::StartNativeMove(this, event);
}

void QQuestionUploadDlg::paintEvent(QPaintEvent*)
{
    FramelessWindow::PaintRoundedPanel(this);
}

void QQuestionUploadDlg::OnBrowserImgSlot() {}

void QQuestionUploadDlg::OnSendSlot() {}
