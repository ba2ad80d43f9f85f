// Fills a device tree with 10,000 devices of 4 channels each and filters it by a pattern; reports
// both against a plain QStandardItemModel (and QSortFilterProxyModel) given the same rows in the
// same run. Usage: DeviceTreeBench [devices] [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DeviceTreeFiller.h"
#include "FilterWidget.h"
#include "MySortFilterProxyModel.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"

namespace {

constexpr int Areas = 10;
constexpr int Channels = 4;

std::vector<_DEVICE_NODE> makeDevices(int count) {
    std::vector<_DEVICE_NODE> devices(count);
    for (int i = 0; i < count; ++i) {
        _DEVICE_NODE& d = devices[size_t(i)];
        std::memset(&d, 0, sizeof d);
        d.nAreaId = 1 + i % Areas;
        std::snprintf(d.szDevId, sizeof d.szDevId, "DEV%08d", i);
        std::snprintf(d.szDevName, sizeof d.szDevName, "摄像机 %d 号", i);
        std::snprintf(d.szChannelNames, sizeof d.szChannelNames, "通道1`'~0通道2`'~0通道3`'~0通道4`'~0");
        d.byHasChannelNames = Channels;
        d.nDevInfo = 0x01000000;
    }
    return devices;
}

std::vector<_AREA_NODE> makeAreas() {
    std::vector<_AREA_NODE> areas(Areas);
    for (int a = 0; a < Areas; ++a) {
        std::memset(&areas[a], 0, sizeof areas[a]);
        areas[a].nAreaId = a + 1;
        std::snprintf(areas[a].szAreaName, sizeof areas[a].szAreaName, "区域%d", a + 1);
    }
    return areas;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The same rows in a plain model: area items, device items named "name(id)", channel items.
double fillStandardModel(const std::vector<_AREA_NODE>& areas, const std::vector<_DEVICE_NODE>& devices,
                         QStandardItemModel* model) {
    QElapsedTimer t;
    t.start();
    std::vector<QStandardItem*> areaItems;
    for (const _AREA_NODE& a : areas) {
        auto* item = new QStandardItem(QString::fromUtf8(a.szAreaName, int(strnlen(a.szAreaName, sizeof a.szAreaName))));
        model->appendRow(item);
        areaItems.push_back(item);
    }
    std::vector<QList<QStandardItem*>> perArea(areas.size());
    for (const _DEVICE_NODE& d : devices) {
        const QString id = QString::fromUtf8(d.szDevId, int(strnlen(d.szDevId, sizeof d.szDevId)));
        const QString name = QString::fromUtf8(d.szDevName, int(strnlen(d.szDevName, sizeof d.szDevName)));
        auto* item = new QStandardItem(QStringLiteral("%1(%2)").arg(name, id));
        const QStringList channels =
            QString::fromUtf8(d.szChannelNames, int(strnlen(d.szChannelNames, sizeof d.szChannelNames)))
                .split(QStringLiteral("`'~0"), Qt::SkipEmptyParts);
        for (const QString& c : channels)
            item->appendRow(new QStandardItem(c));
        perArea[size_t(d.nAreaId - 1)].append(item);
    }
    for (size_t a = 0; a < perArea.size(); ++a)
        for (QStandardItem* item : perArea[a])
            areaItems[a]->appendRow(item);
    return t.nsecsElapsed() / 1e6;
}

double fillDeviceTree(const std::vector<_AREA_NODE>& areas, const std::vector<_DEVICE_NODE>& devices, QDevTreeView* view) {
    QElapsedTimer t;
    t.start();
    DeviceTreeFiller filler(view);
    filler.AddAreas(areas);
    filler.AddDevices(devices);
    return t.nsecsElapsed() / 1e6;
}

// Maps every level the filter shows, as an expanded view would.
int visitAll(QAbstractItemModel* m, const QModelIndex& parent = QModelIndex()) {
    int n = 0;
    for (int r = 0; r < m->rowCount(parent); ++r) {
        const QModelIndex i = m->index(r, 0, parent);
        n += 1 + visitAll(m, i);
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int deviceCount = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::vector<_AREA_NODE> areas = makeAreas();
    const std::vector<_DEVICE_NODE> devices = makeDevices(deviceCount);
    // A pattern that a few devices match, and one that none does (every row is read).
    const QRegularExpression patterns[] = {
        FilterWidget::MakePattern(QStringLiteral("摄像机 123"), FilterWidget::FixedString, Qt::CaseInsensitive),
        FilterWidget::MakePattern(QStringLiteral("无此设备"), FilterWidget::FixedString, Qt::CaseInsensitive)};
    constexpr int PatternCount = 2;

    std::vector<double> plainFill, treeFill, plainFilter[PatternCount], treeFilter[PatternCount];
    for (int run = 0; run < runs; ++run) {
        {
            QStandardItemModel model;
            QTreeView view;
            view.setModel(&model);
            plainFill.push_back(fillStandardModel(areas, devices, &model));
            for (int k = 0; k < PatternCount; ++k) {
                QSortFilterProxyModel proxy;
                proxy.setRecursiveFilteringEnabled(true);
                proxy.setSourceModel(&model);
                QElapsedTimer t;
                t.start();
                proxy.setFilterRegularExpression(patterns[k]);
                visitAll(&proxy);
                plainFilter[k].push_back(t.nsecsElapsed() / 1e6);
            }
        }
        {
            QDevTreeView view;
            view.InitModel(false);
            treeFill.push_back(fillDeviceTree(areas, devices, &view));
            for (int k = 0; k < PatternCount; ++k) {
                QDevTreeView searchView;
                searchView.SetSortFilterModel(view.TreeModel(), false, false);
                QElapsedTimer t;
                t.start();
                searchView.SortFilterModel()->SetFilterText(patterns[k]);
                visitAll(searchView.model());
                treeFilter[k].push_back(t.nsecsElapsed() / 1e6);
                searchView.setModel(nullptr);
            }
        }
    }
    const double pf = median(plainFill), tf = median(treeFill);
    std::printf("devices: %d x %d channels in %d areas, median of %d runs\n", deviceCount, Channels, Areas, runs);
    std::printf("fill   QStandardItemModel      %8.1f ms\n", pf);
    std::printf("fill   QTreeViewModel          %8.1f ms   ratio %.2f (aim <= 1.50)\n", tf, tf / pf);
    for (int k = 0; k < PatternCount; ++k) {
        const double pr = median(plainFilter[k]), tr = median(treeFilter[k]);
        std::printf("filter \"%s\"\n", qPrintable(patterns[k].pattern()));
        std::printf("       QSortFilterProxyModel   %8.1f ms\n", pr);
        std::printf("       MySortFilterProxyModel  %8.1f ms   ratio %.2f\n", tr, tr / pr);
    }
    std::fflush(stdout);
    return 0;
}
