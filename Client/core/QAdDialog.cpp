/*
 * Posts a JSON query to the advertisement service, queues the picture addresses from the answer
 * and fetches them through one shared network manager. Query and picture replies both end in
 * ReplyFinished, which stores what arrived and starts the next download, so the chain drives
 * itself. m_pReply marks the request in flight and keeps downloads from overlapping. Separately, a
 * timer started in the constructor steps through the decoded images and passes one to the main
 * window per tick while the show flag is set. One mutex guards the address queue, another the
 * picture list.
 */
#include "QAdDialog.h"

#include "ClientPaths.h"
#include "LanguageLoader.h"
#include "MainWindowLink.h"
#include "OptionIni.h"

#include <QDebug>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSettings>

// Nothing in this class sets the pointer, so users test it for null first, as the event filter
// does.
QAdDialog* AdDialogInstance = nullptr;

namespace {
// Attributes from QNetworkRequest::User upwards are free for applications. The mark tells a
// picture request from the query, since both finish in the same slot.
constexpr QNetworkRequest::Attribute kPictureMark = QNetworkRequest::User;
constexpr QNetworkRequest::Attribute kPictureAddress = static_cast<QNetworkRequest::Attribute>(QNetworkRequest::User + 1);
} // namespace

QAdDialog::QAdDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("QAdDialog");
    resize(718, 517);
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(this);
    label->setObjectName("label");
    gridLayout->addWidget(label, 0, 0);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    QString title = tr("Quellin平台客户端");
    // Without a factory file the translated title stands; with one, that title is still the
    // fallback when the key is missing.
    if (!LanguageLoader::FactoryIniPath().isEmpty()) {
        QSettings branding(LanguageLoader::FactoryIniPath(), QSettings::IniFormat);
        title = branding.value("LocalBase/aboutTitle", title).toString();
    }
    setWindowTitle(title);
    connect(&m_changeTimer, &QTimer::timeout, this, &QAdDialog::ChangeAdSlot);
    m_changeTimer.start(kChangeIntervalMs);
}

QByteArray QAdDialog::QueryBody(int customId, int areaId, const QString& account) {
    QJsonObject query;
    query.insert("Cmd", "SelectAdvertisement");
    query.insert("Total", 0);
    query.insert("Offset", 0);
    query.insert("Size", 100);
    query.insert("CustomId", customId);
    query.insert("AreaId", areaId);
    query.insert("SelectType", 3);
    query.insert("Account", account);
    return QJsonDocument(query).toJson(QJsonDocument::Compact);
}

QUrl QAdDialog::ServiceUrl(const QString& host) {
    QUrl url;
    url.setScheme("http");
    url.setHost(host);
    url.setPort(kServicePort);
    url.setPath("/InterWebServer/");
    return url;
}

QString QAdDialog::ServiceHost() { return OptionIni::Value("Others/strAdServerHost", "127.0.0.1").toString(); }

// Input of the wrong shape gives an empty list, because toObject and toArray turn other JSON types
// into empty values. For example,
// {"ListData":[{"PicUrlData":[{"PicUrl":"a"},{"PicUrl":5},{"PicUrl":"b"}]}]} gives "a" and "b":
// the number is skipped.
QStringList QAdDialog::PictureAddresses(const QByteArray& answer) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return {};
    const QJsonValue list = document.object().value("ListData");
    if (!list.isArray() || list.toArray().isEmpty()) return {};
    const QJsonArray pictures = list.toArray().first().toObject().value("PicUrlData").toArray();
    QStringList addresses;
    for (const QJsonValue& entry : pictures) {
        const QJsonValue address = entry.toObject().value("PicUrl");
        if (address.isString()) addresses.append(address.toString());
    }
    return addresses;
}

void QAdDialog::EnsureAccessManager() {
    // Keeps the connection below single; a second one would run ReplyFinished twice for each
    // reply.
    if (m_pAccessManager) return;
    m_pAccessManager = new QNetworkAccessManager(this);
    connect(m_pAccessManager, &QNetworkAccessManager::finished, this, &QAdDialog::ReplyFinished);
}

void QAdDialog::QueryPictures(int areaId, const QString& account) {
    QSettings config(ClientPaths::ConfigInfoIniPath(), QSettings::IniFormat);
    const int customId = config.value("PARAM/CUSTOMERID", 1).toInt();
    EnsureAccessManager();
    QNetworkRequest request(ServiceUrl(ServiceHost()));
    m_pReply = m_pAccessManager->post(request, QueryBody(customId, areaId, account));
}

void QAdDialog::DownloadPicture(const QString& address) {
    // One request at a time: a call made while m_pReply is set is dropped, not queued.
    if (m_pReply || address.isEmpty()) return;
    EnsureAccessManager();
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(kPictureMark, 1);
    request.setAttribute(kPictureAddress, address);
    m_pReply = m_pAccessManager->get(request);
    connect(m_pReply, &QNetworkReply::errorOccurred, this, &QAdDialog::DownloadError);
    connect(m_pReply, &QNetworkReply::downloadProgress, this, &QAdDialog::OnDownloadloadProgress);
}

void QAdDialog::ReplyFinished(QNetworkReply* pReply) {
    // The reply is still emitting its signal here, so it is deleted later from the event loop.
    // This stands before the early return so that failed replies are released too.
    pReply->deleteLater();
    if (pReply->error() != QNetworkReply::NoError ||
        pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return;
    qDebug() << "ReplyFinished";
    const QNetworkRequest& request = pReply->request();
    // The query carries no mark; its missing attribute reads as 0 and leads to the else branch.
    if (request.attribute(kPictureMark).toInt() != 0) {
        qDebug() << "图片下载完毕：" << request.attribute(kPictureAddress).toString();
        const QImage image = QImage::fromData(pReply->readAll());
        // Data that does not decode is left out, so the show only cycles through real images, and
        // the next download still starts.
        if (!image.isNull()) {
            QMutexLocker lock(&m_pictureMutex);
            m_pictures.append(image);
            qDebug() << "图片加载成功.";
        }
    } else {
        const QByteArray body = pReply->readAll();
        qDebug() << body;
        const QStringList addresses = PictureAddresses(body);
        // QMutex is not recursive: this lock has to end with the branch, before the same mutex is
        // taken again below.
        QMutexLocker lock(&m_addressMutex);
        m_addresses.append(addresses);
    }
    // Has to come before DownloadPicture, which returns at once while m_pReply is set.
    if (pReply == m_pReply) m_pReply = nullptr;
    QString next;
    {
        QMutexLocker lock(&m_addressMutex);
        if (!m_addresses.isEmpty()) next = m_addresses.takeFirst();
    }
    if (!next.isEmpty()) DownloadPicture(next);
}

// Only drops the pointer; deleting the reply is left to ReplyFinished.
void QAdDialog::DownloadError(QNetworkReply::NetworkError e) {
    qDebug() << "DownloadError" << e;
    if (m_pReply) {
        m_pReply->close();
        m_pReply = nullptr;
    }
}

void QAdDialog::OnDownloadloadProgress(qlonglong, qlonglong) {}

void QAdDialog::ChangeAdSlot() {
    if (!m_bShow) return;
    QImage picture;
    {
        // The image is copied out under the lock (cheap, as QImage shares its data), so the main
        // window is called without holding it. With no pictures yet, it receives a null image.
        QMutexLocker lock(&m_pictureMutex);
        if (!m_pictures.isEmpty()) {
            if (m_nNextPicture >= m_pictures.size()) m_nNextPicture = 0;
            picture = m_pictures.at(m_nNextPicture);
            // With three pictures the index runs 0, 1, 2 and then (2 + 1) % 3 = 0.
            m_nNextPicture = (m_nNextPicture + 1) % m_pictures.size();
        }
    }
    if (MainWindowLink* link = g_pMainWindowLink) link->ShowAdImage(picture);
}

int QAdDialog::PictureCount() const {
    QMutexLocker lock(&m_pictureMutex);
    return m_pictures.size();
}

QStringList QAdDialog::PendingAddresses() const {
    QMutexLocker lock(&m_addressMutex);
    return m_addresses;
}

void QAdDialog::StopShow() {
    // Leaves m_bShow as it is; the flag changes only through SetShowFlag, which the event filter's
    // idle timer calls.
    done(1);
    // The argument selects the QObject* overload, as the class also declares QuitSignal without
    // parameters.
    emit QuitSignal(nullptr);
}

void QAdDialog::keyPressEvent(QKeyEvent* event) {
    // Other keys are not passed to QDialog, so its own handling of Enter does not run.
    if (event->key() == Qt::Key_Escape) StopShow();
}
