#pragma once
#include <QFrame>
#include <QModelIndex>
#include <QRect>

#include <cstdint>

class QGridLayout;
class QMimeData;
class QTimer;
class QVideoWidget;

// The player's video pane: a frame around one video tile, whose native window the display library
// draws the replay into. It draws a one-pixel frame (coloured for the focused pane) and a highlight
// while a camera or another pane is dragged over it; it takes no drop. A double click while the
// tile is full screen brings the tile back. GUI thread.
class QView : public QFrame
{
    Q_OBJECT
public:
    static constexpr const char* kViewFormat = "DragData_Type_View";
    static constexpr const char* kCameraFormat = "DragData_Type_Camera";
    static constexpr uint64_t kDoubleClickGapMs = 500;

    explicit QView(QWidget* parent = nullptr);
    ~QView() override;

    // The tile's native window, made on first use (a new one after full screen).
    quintptr VideoWindow();
    QVideoWidget* Tile() const { return m_pViewWidget; }
    QRect DropHighlight() const { return m_rectDropHighlight; }
    uint64_t LastDoubleClickTick() const { return m_nLastDblClickTick; }
    // Renews the time of the last double click once more, 500 ms after it was taken.
    QTimer* DoubleClickTimer() const { return m_pDblClickTimer; }

    // The drag data naming a pane, and the pane a "DragData_Type_View" drag names (null when it
    // names none).
    static QMimeData* PaneMime(const QView* pane);
    static qlonglong PaneIdentity(const QMimeData* mime, bool* ok);

    QModelIndex m_index;
    bool m_bFullScreen = false;
    QPoint m_ptPress;
    QRect m_rectDropHighlight;
    quintptr m_hVideoWnd = 0;
    uint64_t m_nLastDblClickTick = 0;

signals:
    void NativeWindowChangedSignal(quintptr oldWindow, quintptr newWindow);
    void NativeWindowResizedSignal(quintptr window);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setupUi();
    QRect FrameArea() const;
    bool AcceptsDrag(const QMimeData* mime) const;

    QGridLayout* gridLayout = nullptr;
    QVideoWidget* m_pViewWidget = nullptr;
    QTimer* m_pDblClickTimer = nullptr;
};

// The pane that took the last accepted double click; its frame is drawn in the focus colour.
extern QView* g_pFocusView;
