#pragma once
#include <QObject>
#include <QStringList>

#include <functional>

class QDevTreeView;
class QTimer;
class QWidget;

// The super user's imported device list: after the device lists have loaded, a text file of device
// ids is picked, and a timer of the window deletes one listed device a tick through the current
// device tree's own deletion, each with its row in the operation list. GUI thread.
class BatchDeviceDeletion : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;

    // Asks for the list file over the window; an empty path when the operator cancels.
    using FilePicker = QString (*)(QWidget* window);
    // The tree whose rows stand for the listed devices, looked up on every tick.
    using TreeLookup = std::function<QDevTreeView*()>;

    BatchDeviceDeletion(QWidget* window, FilePicker pickFile, TreeLookup currentTree);
    ~BatchDeviceDeletion() override;

    // Qt's own open dialog "导入设备列表，一行一个设备" for "设备列表 (*.txt)".
    static QString PickDeviceListFile(QWidget* window);
    // The ids of a list file, one a line, without the blanks around them; blank lines are skipped.
    // Empty when the file does not open.
    static QStringList ReadDeviceIds(const QString& path);

    // Offers the file and queues its ids; the first queued id starts the timer, which then runs as
    // long as the window (a later import joins the queue).
    void OfferImport();
    // One tick: sends the deletion of the next queued device; an id without a row in the tree is
    // sent all the same.
    void DeleteNext();

    const QStringList& PendingIds() const { return m_listImportDevIds; }
    // Null until the first ids were queued.
    QTimer* Timer() const { return m_pTimer; }

private:
    QWidget* m_pWindow;
    FilePicker m_pickFile;
    TreeLookup m_currentTree;
    QStringList m_listImportDevIds;
    QTimer* m_pTimer = nullptr;
};
