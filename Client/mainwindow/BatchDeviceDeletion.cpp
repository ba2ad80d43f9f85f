/*
 * Works through a queue of device ids, sending one deletion on each timer tick. OfferImport fills
 * the queue from a text file and creates the timer once; the timer then calls DeleteNext, which
 * takes ids from the front in file order. The file picker and the tree lookup are passed in at
 * construction, so this code does not depend on the main window's class.
 */
#include "BatchDeviceDeletion.h"

#include "CtreeitemData.h"
#include "QDevTreeView.h"
#include "TreeItemRole.h"

#include "platform/filedialog/ProgramFileDialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QTextStream>
#include <QTimer>

namespace {
QString Tr(const char* text)
{
    // The texts are looked up in the translation context "MainWidget"; under another context name
    // they would stay untranslated.
    return QCoreApplication::translate("MainWidget", text);
}
}  // namespace

BatchDeviceDeletion::BatchDeviceDeletion(QWidget* window, FilePicker pickFile, TreeLookup currentTree)
    : m_pWindow(window), m_pickFile(pickFile), m_currentTree(std::move(currentTree))
{
}

BatchDeviceDeletion::~BatchDeviceDeletion() = default;

QString BatchDeviceDeletion::PickDeviceListFile(QWidget* window)
{
    QFileDialog chooser(window, Tr("导入设备列表，一行一个设备"), QString(), Tr("设备列表 (*.txt)"));
    chooser.setFileMode(QFileDialog::ExistingFile);
    ProgramFileDialog::Prepare(chooser);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return QString();
    return chooser.selectedFiles().first();
}

QStringList BatchDeviceDeletion::ReadDeviceIds(const QString& path)
{
    QStringList ids;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return ids;
    QTextStream lines(&file);
    QString line;
    while (lines.readLineInto(&line)) {
        const QString id = line.trimmed();
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

void BatchDeviceDeletion::OfferImport()
{
    const QString path = m_pickFile ? m_pickFile(m_pWindow) : QString();
    if (path.isEmpty())
        return;
    m_listImportDevIds << ReadDeviceIds(path);
    // An existing timer is already running and will reach the appended ids, so a second one would
    // only double the pace. Ids are not compared, so one listed twice is sent twice.
    if (m_listImportDevIds.isEmpty() || m_pTimer)
        return;
    m_pTimer = new QTimer(m_pWindow);
    m_pTimer->setObjectName(QStringLiteral("BatchDeleteTimer"));
    connect(m_pTimer, &QTimer::timeout, this, &BatchDeviceDeletion::DeleteNext);
    m_pTimer->start(kTickMs);
}

void BatchDeviceDeletion::DeleteNext()
{
    // The timer keeps running on an empty queue, which is why a later import only has to append.
    if (m_listImportDevIds.isEmpty())
        return;
    const QString id = m_listImportDevIds.takeFirst();
    QDevTreeView* tree = m_currentTree();
    if (id.isEmpty() || !tree)
        return;
    const QModelIndex row = tree->FindDevIndex(id);
    // An id without a row goes out with a null payload.
    CtreeitemData* payload = row.isValid() ? PayloadOf(row.data(RolePayload)) : nullptr;
    // The imported list marks its requests with 1; a refused one keeps its row's submitted text.
    tree->SendDeleteAccount(id, Tr("删除设备:") + id, payload, 1);
}
