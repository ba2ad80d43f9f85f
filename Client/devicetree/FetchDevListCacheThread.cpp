#include "FetchDevListCacheThread.h"

#include "CtreeitemData.h"
#include "PendingRowSource.h"
#include "QDevTreeView.h"
#include "TreeItem.h"
#include "TreeRowBuilder.h"

FetchDevListCacheThread::FetchDevListCacheThread(QObject* owner, int stepArgument)
    : QThread(owner), m_nStepArgument(stepArgument), m_pSource(dynamic_cast<PendingRowSource*>(owner)) {
    if (m_pSource) {
        m_pView = m_pSource->PendingRowView(stepArgument);
        if (m_pView) {
            const QString name = m_pView->objectName();
            m_bShortAccountRows = name == QLatin1String("m_pTreeBinded") ||
                                  name == QLatin1String("m_pTreeDistrubute");
        }
    }
}

FetchDevListCacheThread::FetchDevListCacheThread(QObject* owner, std::function<bool()> step)
    : QThread(owner), m_nStepArgument(0), m_pSource(nullptr), m_step(std::move(step)) {}

FetchDevListCacheThread::~FetchDevListCacheThread() {
    requestInterruption();
    wait();
}

void FetchDevListCacheThread::InsertBatch(std::vector<std::unique_ptr<TreeItem>>& batch) {
    if (batch.empty())
        return;
    auto rows = std::make_shared<std::vector<std::unique_ptr<TreeItem>>>(std::move(batch));
    batch.clear();
    // Delivered through this object, which lives on the GUI thread: rows still queued when it
    // goes are freed with the functor instead of reaching a view that may be gone as well.
    QMetaObject::invokeMethod(
        this,
        [this, rows] {
            if (m_pView)
                m_pView->InsertBuiltItems(*rows, true);
        },
        Qt::QueuedConnection);
}

void FetchDevListCacheThread::run() {
    if (m_step) {
        while (!isInterruptionRequested() && m_step()) {
        }
    } else if (m_pSource) {
        const auto columns =
            m_bShortAccountRows ? TreeRowBuilder::WithoutPointsAndSms : TreeRowBuilder::AllAccountColumns;
        std::vector<std::unique_ptr<TreeItem>> batch;
        batch.reserve(BatchSize);
        while (!isInterruptionRequested()) {
            CtreeitemData* p = m_pSource->TakePendingRow(m_nStepArgument);
            if (!p)
                break;
            TreeItem* item = TreeRowBuilder::Build(p, columns);
            if (!item) {
                delete p;  // no row kind for it; the queue handed it over to be shown
                continue;
            }
            batch.emplace_back(item);
            if (static_cast<int>(batch.size()) >= BatchSize)
                InsertBatch(batch);
        }
        InsertBatch(batch);
    }
    emit done();
}
