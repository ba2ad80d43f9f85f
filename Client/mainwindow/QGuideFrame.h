#pragma once
#include <QFrame>
#include <QRect>

class QMovie;
class QPropertyAnimation;
class Ui_QGuideFrame;

// The guided-tour veil over the main window: dark everywhere except a hole over the control the
// operator must use next, framed in red, with an instruction strip and, for some steps, an
// animation of the action. Clicks through the hole reach the control beneath.
class QGuideFrame : public QFrame
{
    Q_OBJECT
public:
    explicit QGuideFrame(QWidget* parent = nullptr);
    ~QGuideFrame() override;

    // focus is in this frame's coordinates; an empty gifPath hides the animation and its button.
    void ShowStep(const QString& text, const QRect& focus, const QString& gifPath);

signals:
    void NextSignal();
    void CancelSignal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void OnToggleGifSlot();
    void OnGifAnimationStateChangedSlot();

private:
    QRegion VeilRegion() const;

    Ui_QGuideFrame* ui;
    QMovie* m_pMovie;
    QRect m_rcGifGeometry;
};
