#pragma once
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

// The children are placed by geometry; QGuideFrame::ShowStep moves them for every step.
class Ui_QGuideFrame
{
public:
    QFrame* m_pFocusFrame;
    QFrame* m_pMsgFrame;
    QGridLayout* gridLayout;
    QLabel* m_pLaMsg;
    QLabel* m_pGif;
    QWidget* m_pCtrlWidget;
    QHBoxLayout* horizontalLayout;
    QPushButton* m_pBtnQuit;
    QPushButton* m_pBtnQuitGif;

    void setupUi(QFrame* QGuideFrame)
    {
        if (QGuideFrame->objectName().isEmpty())
            QGuideFrame->setObjectName("QGuideFrame");
        QGuideFrame->resize(797, 547);
        QGuideFrame->setFrameShape(QFrame::StyledPanel);
        QGuideFrame->setFrameShadow(QFrame::Raised);

        m_pFocusFrame = new QFrame(QGuideFrame);
        m_pFocusFrame->setObjectName("m_pFocusFrame");
        m_pFocusFrame->setGeometry(90, 60, 221, 141);
        m_pFocusFrame->setStyleSheet("QFrame{  border: 2px solid red;   }");
        m_pFocusFrame->setFrameShape(QFrame::StyledPanel);
        m_pFocusFrame->setFrameShadow(QFrame::Raised);

        m_pMsgFrame = new QFrame(QGuideFrame);
        m_pMsgFrame->setObjectName("m_pMsgFrame");
        m_pMsgFrame->setGeometry(70, 390, 651, 81);
        m_pMsgFrame->setStyleSheet("QFrame#m_pMsgFrame{  border: 2px solid yellow;   }");
        m_pMsgFrame->setFrameShape(QFrame::StyledPanel);
        m_pMsgFrame->setFrameShadow(QFrame::Raised);
        gridLayout = new QGridLayout(m_pMsgFrame);
        gridLayout->setObjectName("gridLayout");
        m_pLaMsg = new QLabel(m_pMsgFrame);
        m_pLaMsg->setObjectName("m_pLaMsg");
        QFont font;
        font.setPointSize(22);
        m_pLaMsg->setFont(font);
        m_pLaMsg->setStyleSheet("color:white;");
        m_pLaMsg->setAlignment(Qt::AlignCenter);
        m_pLaMsg->setWordWrap(true);
        m_pLaMsg->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        gridLayout->addWidget(m_pLaMsg, 0, 0, Qt::AlignVCenter);

        m_pGif = new QLabel(QGuideFrame);
        m_pGif->setObjectName("m_pGif");
        m_pGif->setGeometry(420, 130, 201, 181);
        m_pGif->setStyleSheet("QLabel{  border: 2px solid blue;   }");

        m_pCtrlWidget = new QWidget(QGuideFrame);
        m_pCtrlWidget->setObjectName("m_pCtrlWidget");
        m_pCtrlWidget->setGeometry(230, 480, 341, 41);
        horizontalLayout = new QHBoxLayout(m_pCtrlWidget);
        horizontalLayout->setObjectName("horizontalLayout");
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        m_pBtnQuit = new QPushButton(m_pCtrlWidget);
        m_pBtnQuit->setObjectName("m_pBtnQuit");
        horizontalLayout->addWidget(m_pBtnQuit);
        m_pBtnQuitGif = new QPushButton(m_pCtrlWidget);
        m_pBtnQuitGif->setObjectName("m_pBtnQuitGif");
        horizontalLayout->addWidget(m_pBtnQuitGif);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

        retranslateUi(QGuideFrame);
    }

    void retranslateUi(QFrame* QGuideFrame)
    {
        QGuideFrame->setWindowTitle(QCoreApplication::translate("QGuideFrame", "Frame"));
        m_pLaMsg->setText(QCoreApplication::translate("QGuideFrame", "TextLabel"));
        m_pGif->setText(QCoreApplication::translate("QGuideFrame", "TextLabel"));
        m_pBtnQuit->setText(QCoreApplication::translate("QGuideFrame", "退出向导"));
        m_pBtnQuitGif->setText(QCoreApplication::translate("QGuideFrame", "退出向导动画"));
    }
};
