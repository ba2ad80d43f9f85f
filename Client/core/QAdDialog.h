#pragma once
#include <QDialog>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QNetworkReply>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class QLabel;
class QNetworkAccessManager;

// The idle picture show's controller: asks the advertisement service once for its pictures,
// downloads them one after another and, while the show flag is set, hands the next one to the
// preview grid every 5 seconds. It is never shown.
class QAdDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kServicePort = 50092;
    static constexpr int kChangeIntervalMs = 5000;

    explicit QAdDialog(QWidget* parent = nullptr);

    void QueryPictures(int areaId, const QString& account);
    void DownloadPicture(const QString& address);
    void StopShow();
    void SetShowFlag(bool show) { m_bShow = show; }
    bool ShowFlag() const { return m_bShow; }

    // The query body (compact JSON) and where it goes.
    static QByteArray QueryBody(int customId, int areaId, const QString& account);
    static QUrl ServiceUrl(const QString& host);
    // The advertisement service's host: Others/strAdServerHost in Option.ini.
    static QString ServiceHost();
    // Picture addresses of an answer: the "PicUrl" strings of the first "ListData" element.
    static QStringList PictureAddresses(const QByteArray& answer);

    int PictureCount() const;
    QStringList PendingAddresses() const;

signals:
    void QuitSignal(QObject* object);
    void QuitSignal();

private slots:
    void ReplyFinished(QNetworkReply* pReply);
    void ChangeAdSlot();
    void DownloadError(QNetworkReply::NetworkError e);
    void OnDownloadloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EnsureAccessManager();

    bool m_bShow = false;
    QLabel* label = nullptr;
    QNetworkAccessManager* m_pAccessManager = nullptr;
    QNetworkReply* m_pReply = nullptr;
    mutable QMutex m_addressMutex;
    QStringList m_addresses;
    mutable QMutex m_pictureMutex;
    QList<QImage> m_pictures;
    int m_nNextPicture = 0;
    QTimer m_changeTimer;
};

extern QAdDialog* AdDialogInstance;
