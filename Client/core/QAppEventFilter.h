#pragma once
#include <QObject>
#include <QTimer>

#include <cstdint>

class QUnlockDialog;

// Watches every mouse and keyboard input of the program: it measures the idle time for the idle
// picture show and, while the client is locked, routes input to the unlock dialog only.
class QAppEventFilter : public QObject {
    Q_OBJECT
public:
    static constexpr uint32_t kIdleShowAfterMs = 300000;

    explicit QAppEventFilter(QObject* parent = nullptr);
    ~QAppEventFilter() override;

    bool eventFilter(QObject* object, QEvent* event) override;
    uint32_t LastInputTick() const { return m_nLastInputTick; }
    // Counts the idle time from now (the main window calls it once its set-up after login runs).
    void ResetIdleTime();

    static bool IsInputEvent(int type);
    // Objects of the unlock dialog that still get input while it is open under the lock.
    static bool PassesWhileUnlocking(const QString& objectName);

signals:
    void ShowLockDlgSignal();

public slots:
    bool app_idle_for_five_secs();
    void ShowLockDlgSlot();

private:
    void UnlockStep();

    uint32_t m_nLastInputTick;
    QTimer m_idleTimer;
};

extern QAppEventFilter* AppEventFilterInstance;
// The unlock dialog while ShowLockDlgSlot runs, else null.
extern QUnlockDialog* OpenUnlockDialog;
// 0 before the first idle show, 1 while one runs, 2 once the panes were restored after it.
extern int IdleShowState;
