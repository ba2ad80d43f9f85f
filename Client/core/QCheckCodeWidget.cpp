/*
 * Builds a prompt with a text field, a note row and two buttons, and moves it between input, busy
 * and note states. Confirming a non-empty field locks the prompt in the busy state and then emits
 * OkSignal; the receiver reads the text and answers through ShowNote, or through ResetInput and
 * SetInputEnabled for another try. Cancelling emits CancelSignal and hides the widget. The prompt
 * does not check the code itself.
 */
#include "QCheckCodeWidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>

QCheckCodeWidget::QCheckCodeWidget(QWidget* parent)
    : QWidget(parent), m_pMovie(new QMovie(":/Resources/wait.gif", QByteArray(), this)) {
    // Creates the child widgets that the rest of the constructor dereferences, so it has to run
    // first.
    setupUi();
    m_pGif->setMovie(m_pMovie);
    m_pGif->hide();
    // The note label stays hidden until OnUpdateSlot shows it; ShowBusy and ShowNote only set its
    // text.
    m_pLabelNoteMsg->hide();
    connect(m_pBtnCancel, &QPushButton::clicked, this, &QCheckCodeWidget::OnCancelSlot);
    connect(pushButton, &QPushButton::clicked, this, &QCheckCodeWidget::OnUpdateSlot);
}

void QCheckCodeWidget::setupUi() {
    setObjectName("CheckCodeWidget");
    setProperty("modal", true);
    // The half-transparent black lets what lies beneath show through darkened.
    setStyleSheet("QFrame{background-color: rgba(0, 0, 0,150);}");
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* frame = new QFrame(this);
    frame->setObjectName("frame");
    frame->setStyleSheet("border:0px;");
    outer->addWidget(frame, 0, 0);
    auto* frameLayout = new QVBoxLayout(frame);
    // Equal stretches above and below the middle row keep it vertically centred.
    frameLayout->addStretch(1);
    auto* frame_2 = new QFrame(frame);
    frame_2->setObjectName("frame_2");
    frame_2->setStyleSheet("border:0px;");
    frameLayout->addWidget(frame_2);
    frameLayout->addStretch(1);
    auto* rowLayout = new QHBoxLayout(frame_2);
    auto* frame_3 = new QFrame(frame_2);
    frame_3->setObjectName("frame_3");
    rowLayout->addWidget(frame_3, 1);

    m_pBodyFrame = new QFrame(frame_2);
    m_pBodyFrame->setObjectName("m_pBodyFrame");
    // The border rule names the frame by its object name, so child labels, which are QFrames too,
    // do not get a border from it. Renaming the object would lose the border.
    m_pBodyFrame->setStyleSheet(
        "QWidget{\nbackground-color: rgb(255, 255, 255);\n}\n\nQFrame#m_pBodyFrame{\n\tborder: 1px solid gray;\n\t\n}");
    // Stretch factors 1, 4 and 1 centre the body: of 600 free pixels it gets about 400, with 100
    // on either side.
    rowLayout->addWidget(m_pBodyFrame, 4);
    auto* frame_4 = new QFrame(frame_2);
    frame_4->setObjectName("frame_4");
    rowLayout->addWidget(frame_4, 1);

    auto* body = new QVBoxLayout(m_pBodyFrame);
    m_pLaTitle = new QLabel(m_pBodyFrame);
    m_pLaTitle->setObjectName("m_pLaTitle");
    m_pLaTitle->setAlignment(Qt::AlignCenter);
    body->addWidget(m_pLaTitle);
    m_pLeValue = new QLineEdit(m_pBodyFrame);
    m_pLeValue->setObjectName("m_pLeValue");
    m_pLeValue->setStyleSheet("border: 1px solid gray;border-radius:8px;");
    // Lifts QLineEdit's default limit of 32767 characters.
    m_pLeValue->setMaxLength(999999999);
    body->addWidget(m_pLeValue);
    widget_4 = new QWidget(m_pBodyFrame);
    widget_4->setObjectName("widget_4");
    auto* noteRow = new QHBoxLayout(widget_4);
    noteRow->setContentsMargins(0, 0, 0, 0);
    m_pGif = new QLabel(widget_4);
    m_pGif->setObjectName("m_pGif");
    noteRow->addWidget(m_pGif);
    m_pLabelNoteMsg = new QLabel(widget_4);
    m_pLabelNoteMsg->setObjectName("m_pLabelNoteMsg");
    noteRow->addWidget(m_pLabelNoteMsg, 1);
    body->addWidget(widget_4);
    auto* line = new QFrame(m_pBodyFrame);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    body->addWidget(line);

    widget = new QWidget(m_pBodyFrame);
    widget->setObjectName("widget");
    widget->setMinimumHeight(40);
    widget->setStyleSheet("QPushButton{color: rgb(74, 180, 234);border:0px;}"
                          "QPushButton:hover{background-color: rgb(230, 230, 230);}"
                          "QPushButton:pressed{background-color: rgb(85, 170, 255);}");
    auto* buttons = new QHBoxLayout(widget);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_pBtnCancel = new QPushButton(widget);
    m_pBtnCancel->setObjectName("m_pBtnCancel");
    buttons->addWidget(m_pBtnCancel);
    auto* line_2 = new QFrame(widget);
    line_2->setObjectName("line_2");
    line_2->setFrameShape(QFrame::VLine);
    buttons->addWidget(line_2);
    pushButton = new QPushButton(widget);
    pushButton->setObjectName("pushButton");
    buttons->addWidget(pushButton);
    body->addWidget(widget);
    // Comes last because it sets texts on widgets created above.
    retranslateUi();
}

void QCheckCodeWidget::retranslateUi() {
    setWindowTitle(tr("微信验证码验证"));
    m_pLaTitle->setText(tr("微信验证码验证"));
    m_pLeValue->setPlaceholderText(tr("请输入微信验证码"));
    m_pBtnCancel->setText(tr("取消"));
    pushButton->setText(tr("确定"));
}

QString QCheckCodeWidget::GetValue() const { return m_pLeValue->text(); }

void QCheckCodeWidget::SetValue(const QString& value) { m_pLeValue->setText(value); }

void QCheckCodeWidget::SetPlaceholder(const QString& text) {
    // The hint is visible only while the field is empty; text already typed stays and hides it.
    m_pLeValue->setPlaceholderText(text);
    m_pLeValue->setFocus();
}

void QCheckCodeWidget::SetInputEnabled(bool enabled) { m_pLeValue->setEnabled(enabled); }

void QCheckCodeWidget::ShowBusy(const QString& text) {
    widget_4->show();
    m_pGif->show();
    m_pMovie->start();
    m_pLabelNoteMsg->setText(text);
    // Fits the animation to the button row: a Cancel button 40 high gives a 32 by 32 picture. A
    // height of 8 or less leaves the size alone.
    const int side = m_pBtnCancel->height() - 8;
    if (side > 0) m_pMovie->setScaledSize(QSize(side, side));
    // With the confirm button gone the same code cannot be submitted twice; Cancel stays
    // available.
    pushButton->hide();
}

// Ends the animation but leaves the confirm button as it was, so after ShowBusy it remains hidden
// until ResetInput.
void QCheckCodeWidget::ShowNote(const QString& text) {
    m_pGif->hide();
    m_pMovie->stop();
    m_pLabelNoteMsg->setText(text);
}

// Brings back the confirm button but neither clears nor enables the field; after OnUpdateSlot the
// caller also needs SetInputEnabled(true). An empty placeholder keeps the current hint.
void QCheckCodeWidget::ResetInput(const QString& placeholder) {
    m_pGif->hide();
    m_pMovie->stop();
    widget_4->hide();
    pushButton->show();
    if (!placeholder.isEmpty()) m_pLeValue->setPlaceholderText(placeholder);
}

void QCheckCodeWidget::OnUpdateSlot() {
    // An empty field emits nothing and the prompt stays ready for input.
    if (m_pLeValue->text().isEmpty()) {
        m_pLeValue->setPlaceholderText(tr("内容不能为空,请重新输入."));
        m_pLeValue->setFocus();
        return;
    }
    ShowBusy(tr("正在发送..."));
    m_pLeValue->setEnabled(false);
    m_pLabelNoteMsg->show();
    pushButton->hide();
    // Emitted last, so a directly connected slot may already call ResetInput or ShowNote without
    // its changes being overwritten here.
    emit OkSignal();
}

void QCheckCodeWidget::OnCancelSlot() {
    // Directly connected slots run while the prompt is still visible.
    emit CancelSignal();
    hide();
}
