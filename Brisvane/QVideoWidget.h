#pragma once
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QMovie;
class QView;

// The player's video tile: its native window is where the display library draws the replay. While
// nothing is drawn into it, it paints itself dark; it offers full screen in its context menu and grows to the whole desktop with
// the animation that Option.ini's "Fullscreen" group sets (to the screen it is on, which it covers
// by itself, where no window manager keeps full screen). GUI thread.
class QVideoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QVideoWidget(QWidget* parent = nullptr);
    ~QVideoWidget() override;

    QAction* FullScreenAction() const { return m_pFullScreenAction; }
    QMenu* Menu() const { return m_pMenu; }
    // The easing type and duration (ms) of the animation to full screen, from the ini file
    // ("<application folder>/Option.ini"); 0 for a missing key or a value that is no number.
    static void FullScreenAnimation(const QString& iniPath, int* style, int* duration);
    // Whether the display library draws into the tile's window; while it does, the tile paints
    // nothing over its picture.
    void SetDrawnByPlayer(bool drawn);
    bool IsDrawnByPlayer() const { return m_bDrawnByPlayer; }

signals:
    // The window system replaced the tile's native window (a change of its window flags does so):
    // whoever draws into the old one must draw into the new one.
    void NativeWindowChangedSignal(quintptr oldWindow, quintptr newWindow);
    // The tile's native window has a new size: a drawing that keeps its size from the moment it
    // was set up (the display library's) must be set up again for it.
    void NativeWindowResizedSignal(quintptr window);

public slots:
    void FullScreenChanged();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    // Puts the tile back into its pane once the window manager no longer holds its window.
    void LeaveFullScreen();
    // Tells whoever draws into the tile's window before of the new one, when there is one.
    void FollowNewWindow(quintptr before);

    QWidget* m_pWidgetMsg = nullptr;
    QLabel* m_pGif = nullptr;
    QLabel* m_pLabelMsg = nullptr;
    QMovie* m_pMovie = nullptr;
    QAction* m_pFullScreenAction = nullptr;
    QMenu* m_pMenu = nullptr;
    QView* m_pOwnerView = nullptr;
    bool m_bDrawnByPlayer = false;
    // Set while the hidden full-screen window is waited for to come back from the window manager.
    QObject* m_pReleaseWatch = nullptr;
};
