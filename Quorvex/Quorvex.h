#pragma once
#include "QCheckUpdateThrd.h"

#include <QDialog>
#include <QNetworkReply>
#include <QStringList>

#include <functional>

class QCreateUpdateXmlFileThread;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The updater's window: checks the update server, offers the update, counts the update's files as
// they arrive in the cache folder, then stops the operator program, puts the new files in place
// (or first replaces the updater itself) and brings the settings files up to the new version.
// Everything here runs on the GUI thread; the check thread reports through queued signals.
class Quorvex : public QDialog {
    Q_OBJECT
public:
    // The quiet check ("-c") is read from the process's arguments.
    explicit Quorvex(QWidget* parent = nullptr);
    Quorvex(bool bQuietCheck, QWidget* parent);
    ~Quorvex() override;

    // 1 when the operator program of this installation does not run (any more), 0 when the
    // operator refused to end it.
    int StopRunningClient();
    // Puts the update's files (keys of m_updateFileList) found below from in place below to,
    // leaving ConfigInfo.ini and Option.ini alone; all or nothing.
    bool CopyFolder(const QString& from, const QString& to, bool overwrite);
    // Hands over to a new updater program through tmp/tmp.sh and closes.
    void ReplaceSelf(const QString& newProgram);
    void SaveCustomerId();
    void WriteInstalledVersion();
    void MergeConfigInfo();

    QCheckUpdateThrd* CheckThread() const { return m_pCheckUpdateThrd; }
    const UpdateFileList& UpdateFiles() const { return m_updateFileList; }

    // Tests: how the self-update script is started (default: detached, in its own session), and
    // the pause before the self-update (default 2000 ms).
    void SetScriptLauncherForTesting(std::function<bool(const QString& script)> launcher);
    void SetSelfUpdateDelayForTesting(int milliseconds) { m_nSelfUpdateDelayMs = milliseconds; }

    QWidget* m_pWidgetTitle = nullptr;
    QLabel* m_pLableTitle = nullptr;
    QPushButton* m_pBtnClose = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* label_4 = nullptr;
    QWidget* widget_2 = nullptr;
    QLabel* m_pLaNote = nullptr;
    QLabel* label = nullptr;
    QLineEdit* m_pLeTotal = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* m_pLeDownloaded = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* label_5 = nullptr;
    QProgressBar* progressBar_2 = nullptr;
    QWidget* widget_3 = nullptr;
    QPushButton* m_pBtnStopDownload = nullptr;
    QPushButton* m_pBtnCreateUpdateXML = nullptr;
    QPushButton* m_pBtnDoIt = nullptr;
    QPushButton* m_pBtnCancel = nullptr;

signals:
    // The window was closed: the program ends, also when the window was never shown.
    void ClosedSignal();

private slots:
    void DownloadUpdateXmlErrorSlot(QNetworkReply::NetworkError code);
    void UpdateDownloadProgressSlot(int nPos);
    void SetDownloadTotalSlot(int nTotal, QString strVersion);
    void CheckUpdateThrdClosedSlot();
    void OnDoUpdateSlot();
    void OnCloseSlot();
    void OnStopDownloadSlot();
    void OnCreateXmlSlot();
    void OnCreateUpdateXmlOkSlot();
    void DownloadFailedSlot(QString strRelativePath, int nReason);
    void RejectedPathsSlot(QStringList paths);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    bool StartCheck();
    bool StartCheckThread(const QString& url);
    // Ends the current check thread; what it still reports is not heard any more.
    void StopCheckThread();
    bool FromCurrentCheck() const;
    void RunReplacement();
    // Back to "检查更新" with the numbers emptied and the given note.
    void ShowReady(const QString& note);
    QString RelativeToCache(const QString& cachePath) const;
    bool CollectCopies(const QString& from, const QString& to, class FileReplacement& replacement);

    QCheckUpdateThrd* m_pCheckUpdateThrd = nullptr;
    QCreateUpdateXmlFileThread* m_pCreateXmlThrd = nullptr;
    bool m_bClosing = false;
    UpdateFileList m_updateFileList;

    bool m_bQuietCheck = false;
    bool m_bCheckStopped = false;        // the current thread was told to end
    bool m_bCheckPending = false;        // a check asked for while the last thread was ending
    QString m_strPendingUrl;
    bool m_bListFetchFailed = false;     // this check's list did not arrive: "up to date" would be false
    bool m_bContinuingSelfUpdate = false;  // this check continues an update after the updater replaced itself
    QStringList m_rejectedPaths;
    int m_nSelfUpdateDelayMs = 2000;
    std::function<bool(const QString&)> m_scriptLauncher;
};
