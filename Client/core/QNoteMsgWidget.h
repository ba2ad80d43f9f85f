#pragma once
#include <QFrame>

class QLabel;
class QMovie;
class QTimer;

// Busy or message banner near the bottom of its parent.
class QNoteMsgWidget : public QFrame {
    Q_OBJECT
public:
    explicit QNoteMsgWidget(QWidget* parent = nullptr);
    ~QNoteMsgWidget() override;

    // seconds -1: stays until Hide().
    void ShowWaitMsg(const QString& text, int seconds, bool busy);
    void ShowMsg(const QString& text, int seconds);

    // The banner's place inside a parent whose geometry is parentRect.
    static QRect PlaceIn(const QRect& parentRect);

    QLabel* m_pGif = nullptr;
    QLabel* m_pLableMsg = nullptr;

public slots:
    void Hide();

private:
    void setupUi();
    void retranslateUi();

    QMovie* m_pMovie;
    QTimer* m_pHideTimer;  // one pending hide: a newer message cancels an older one's
    bool m_bPlainHide = false;
};
