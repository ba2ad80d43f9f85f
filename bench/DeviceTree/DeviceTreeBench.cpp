// The device tree's aims, each against a plain Qt model given the same rows in the same run:
//  1. fill: 100,000 devices of 4 channels each in 10 areas, against a QStandardItemModel;
//     aim at most 1.0 times the plain model's time.
//  2. expandAll of the filled tree in a shown view, against a QTreeView over the plain model.
//  3. the search keystroke as the search widget does it (filter, expand, paint) in a shown view
//     over a tree of 10,000 devices (40,000 channel rows): typing and erasing a text that every
//     device matches; aim below 10 ms a keystroke. Two single filter passes (a pattern a few
//     devices match, one that none does) are set beside a recursive QSortFilterProxyModel.
// Usage: DeviceTreeBench [devices, default 100000] [runs, default 3] [devices searched, default 10000]
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DeviceTreeFiller.h"
#include "FilterWidget.h"
#include "LeaveNoLogBehind.h"
#include "MySortFilterProxyModel.h"
#include "QDevTreeView.h"
#include "QSearchWidget.h"
#include "QTreeViewModel.h"

namespace {

constexpr int Areas = 10;
constexpr int Channels = 4;
constexpr double FillAim = 1.0;
constexpr double KeystrokeAimMs = 10.0;

std::vector<_DEVICE_NODE> makeDevices(int count) {
    std::vector<_DEVICE_NODE> devices(size_t(std::max(0, count)));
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
        std::memset(&areas[size_t(a)], 0, sizeof areas[size_t(a)]);
        areas[size_t(a)].nAreaId = a + 1;
        std::snprintf(areas[size_t(a)].szAreaName, sizeof areas[size_t(a)].szAreaName, "区域%d", a + 1);
    }
    return areas;
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Lets the view lay out and paint what changed, as the event loop does after a keystroke.
void settle(QWidget* shown) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    shown->repaint();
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
    return msSince(t);
}

double fillDeviceTree(const std::vector<_AREA_NODE>& areas, const std::vector<_DEVICE_NODE>& devices,
                      QDevTreeView* view) {
    QElapsedTimer t;
    t.start();
    DeviceTreeFiller filler(view);
    filler.AddAreas(areas);
    filler.AddDevices(devices);
    return msSince(t);
}

double expandShown(QTreeView* view) {
    view->resize(400, 800);
    view->show();
    if (!QTest::qWaitForWindowExposed(view))
        return -1;
    settle(view);
    QElapsedTimer t;
    t.start();
    view->expandAll();
    settle(view);
    const double ms = msSince(t);
    view->hide();
    return ms;
}

// Maps every level the filter shows, as an expanded view would.
int visitAll(QAbstractItemModel* m, const QModelIndex& parent = QModelIndex()) {
    int n = 0;
    for (int r = 0; r < m->rowCount(parent); ++r)
        n += 1 + visitAll(m, m->index(r, 0, parent));
    return n;
}

QRegularExpression fixed(const QString& text) {
    return FilterWidget::MakePattern(text, FilterWidget::FixedString, Qt::CaseInsensitive);
}

// One keystroke as the search widget takes it; kept out of line so a profiler can single it out.
Q_NEVER_INLINE void keystroke(QSearchWidget* search, const QRegularExpression& pattern) {
    search->SetFilterText(pattern);
    settle(search);
}

struct Keystrokes {
    std::vector<double> ms;
    int shownRows = 0;
    QString header;
};

// Types "摄像机 " and erases it again, a character at a time, in the shown search widget; every
// device matches every prefix.
Keystrokes typeIntoSearch(QDevTreeView* source, int cycles) {
    Keystrokes k;
    QSearchWidget search;
    QDevTreeView* view = search.m_pSearchTreeWidget;
    view->SetSortFilterModel(source->TreeModel(), false, false);
    search.resize(300, 700);
    search.show();
    if (!QTest::qWaitForWindowExposed(&search))
        return k;
    settle(&search);
    const QString typed = QStringLiteral("摄像机 ");
    std::vector<QString> texts;
    for (int n = 1; n <= typed.size(); ++n)
        texts.push_back(typed.left(n));
    for (int n = int(typed.size()) - 1; n >= 1; --n)
        texts.push_back(typed.left(n));
    for (int c = 0; c < cycles; ++c) {
        for (const QString& text : texts) {
            QElapsedTimer t;
            t.start();
            keystroke(&search, fixed(text));
            k.ms.push_back(msSince(t));
        }
    }
    k.shownRows = visitAll(view->model());
    k.header = source->TreeModel()->headerData(0, Qt::Horizontal).toString();
    view->setModel(nullptr);
    return k;
}

const LeaveNoLogBehind g_leaveNoLogBehind;

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int deviceCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int searchCount = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10000;
    const std::vector<_AREA_NODE> areas = makeAreas();
    const std::vector<_DEVICE_NODE> devices = makeDevices(deviceCount);
    const std::vector<_DEVICE_NODE> searched = makeDevices(searchCount);
    const QString passTexts[] = {QStringLiteral("摄像机 123"), QStringLiteral("无此设备")};
    const QRegularExpression passes[] = {fixed(passTexts[0]), fixed(passTexts[1])};
    constexpr int PassCount = 2;

    std::vector<double> plainFill, treeFill, plainExpand, treeExpand, keystrokes;
    std::vector<double> plainPass[PassCount], treePass[PassCount];
    Keystrokes lastTyping;
    for (int run = 0; run < runs; ++run) {
        {
            QStandardItemModel model;
            QTreeView view;
            view.setModel(&model);
            plainFill.push_back(fillStandardModel(areas, devices, &model));
            plainExpand.push_back(expandShown(&view));
        }
        {
            QDevTreeView view;
            view.InitModel(false);
            treeFill.push_back(fillDeviceTree(areas, devices, &view));
            treeExpand.push_back(expandShown(&view));
        }
        {
            QStandardItemModel model;
            fillStandardModel(areas, searched, &model);
            for (int k = 0; k < PassCount; ++k) {
                QSortFilterProxyModel proxy;
                proxy.setRecursiveFilteringEnabled(true);
                proxy.setSourceModel(&model);
                QElapsedTimer t;
                t.start();
                proxy.setFilterRegularExpression(passes[k]);
                visitAll(&proxy);
                plainPass[k].push_back(msSince(t));
            }
        }
        {
            QDevTreeView source;
            source.InitModel(false);
            fillDeviceTree(areas, searched, &source);
            for (int k = 0; k < PassCount; ++k) {
                QDevTreeView searchView;
                searchView.SetSortFilterModel(source.TreeModel(), false, false);
                QElapsedTimer t;
                t.start();
                searchView.SortFilterModel()->SetFilterText(passes[k]);
                visitAll(searchView.model());
                treePass[k].push_back(msSince(t));
                searchView.setModel(nullptr);
            }
            lastTyping = typeIntoSearch(&source, 3);
            keystrokes.insert(keystrokes.end(), lastTyping.ms.begin(), lastTyping.ms.end());
        }
    }
    const double pf = median(plainFill), tf = median(treeFill);
    const double pe = median(plainExpand), te = median(treeExpand);
    std::printf("devices: %d x %d channels in %d areas, median of %d runs\n", deviceCount, Channels, Areas, runs);
    std::printf("fill      QStandardItemModel      %8.1f ms\n", pf);
    std::printf("fill      QTreeViewModel          %8.1f ms   ratio %.2f (aim <= %.2f) %s\n", tf, tf / pf, FillAim,
                tf / pf <= FillAim ? "met" : "MISSED");
    std::printf("expandAll QTreeView, plain model  %8.1f ms\n", pe);
    std::printf("expandAll QDevTreeView            %8.1f ms   ratio %.2f\n", te, te / pe);
    std::printf("search over %d devices x %d channels (%d rows)\n", searchCount, Channels,
                searchCount * (1 + Channels) + Areas + 1);
    for (int k = 0; k < PassCount; ++k) {
        const double pr = median(plainPass[k]), tr = median(treePass[k]);
        std::printf("  filter pass \"%s\"\n", qPrintable(passTexts[k]));
        std::printf("       QSortFilterProxyModel   %8.2f ms\n", pr);
        std::printf("       MySortFilterProxyModel  %8.2f ms   ratio %.2f\n", pr > 0 ? tr : 0, pr > 0 ? tr / pr : 0);
    }
    const double ks = median(keystrokes);
    const double worst = keystrokes.empty() ? 0 : *std::max_element(keystrokes.begin(), keystrokes.end());
    std::printf("  keystroke (filter, expand, paint; %zu keystrokes): median %.2f ms, slowest %.2f ms "
                "(aim < %.0f ms) %s\n",
                keystrokes.size(), ks, worst, KeystrokeAimMs, ks < KeystrokeAimMs ? "met" : "MISSED");
    std::printf("  rows shown %d, header \"%s\"\n", lastTyping.shownRows, qPrintable(lastTyping.header));
    std::fflush(stdout);
    return 0;
}
