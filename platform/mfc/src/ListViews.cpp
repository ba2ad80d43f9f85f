// The report list with its header, the tree and the image list.
#include "Controls.h"

#include "GdiInternal.h"
#include "platform/mfc/CHeaderCtrl.h"
#include "platform/mfc/CImageList.h"
#include "platform/mfc/CListCtrl.h"
#include "platform/mfc/CTreeCtrl.h"
#include "platform/mfc/ImageSupport.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

// Lets the Win32-style list, tree, header and image-list classes run on Qt widgets.
// CreateControlHost picks a WindowHost for a window class name, and AfterListControlCreated then
// runs its Setup, which attaches model, delegate and signal handlers; the control methods rely on
// that having happened. CListCtrl and CTreeCtrl methods look up their host from m_hWnd on each
// call and work on its state: rows and columns live in ListModel, tree items in QTreeWidget with a
// TreeItemRecord beside each as its handle. In the other direction, Qt signals and mouse messages
// become notifications to the parent window. Rectangles and points are converted between the
// widget's coordinates, which callers use, and the viewport's, which Qt uses.
struct TreeItemRecord {
    // Not owned: the tree widget owns the item, and TreeViewHost::Forget must drop this record
    // before the item is deleted.
    QTreeWidgetItem* item = nullptr;
    DWORD_PTR data = 0;
    int image = 0;
    int selectedImage = 0;
};

namespace mfc_internal {

constexpr UINT HDM_GETITEM = 0x120B;
// Width of the check-box area before the first column's label.
constexpr int kCheckBoxColumn = 22;
constexpr UINT LVM_GETHEADER = 0x101F;

namespace {

// The low two bits of a column format hold the justification, so other format bits are masked off
// before comparing. A format of 0x801, for instance, gives 1, which is LVCFMT_RIGHT; anything
// neither right nor centre falls back to left.
int Alignment(int fmt) {
    if ((fmt & 3) == LVCFMT_RIGHT) return int(Qt::AlignRight | Qt::AlignVCenter);
    if ((fmt & 3) == LVCFMT_CENTER) return int(Qt::AlignHCenter | Qt::AlignVCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
}

class ListViewHost;

// Rows and columns of a report list.
class ListModel : public QAbstractTableModel {
public:
    struct Column {
        QString text;
        int fmt = LVCFMT_LEFT;
    };
    struct Row {
        // May be shorter than the number of columns: a new row holds one text, and Text returns an
        // empty string for cells past the end.
        std::vector<QString> texts;
        qulonglong data = 0;
        bool checked = false;
    };
    explicit ListModel(ListViewHost* host) : host_(host) {}
    // A valid parent means Qt is asking for the children of a row; a table has none, so the answer
    // must be 0 or the tree view would treat rows as expandable.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(columns.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= int(columns.size())) return QVariant();
        if (role == Qt::DisplayRole) return columns[size_t(section)].text;
        if (role == Qt::TextAlignmentRole) return Alignment(columns[size_t(section)].fmt);
        return QVariant();
    }
    // Tolerates any row or column, which is why GetItemText can pass its arguments on unchecked.
    QString Text(int row, int column) const {
        if (row < 0 || row >= int(rows.size())) return QString();
        const Row& r = rows[size_t(row)];
        return column >= 0 && column < int(r.texts.size()) ? r.texts[size_t(column)] : QString();
    }
    // Texts shift along with the columns. With texts {"a","b"}, inserting at 1 gives {"a","","b"};
    // a row whose texts end at or before the new column needs no change, because the missing cell
    // already reads as empty.
    void InsertColumn(int at, const Column& c) {
        at = std::clamp(at, 0, int(columns.size()));
        beginInsertColumns(QModelIndex(), at, at);
        columns.insert(columns.begin() + at, c);
        for (Row& r : rows)
            if (int(r.texts.size()) > at) r.texts.insert(r.texts.begin() + at, QString());
        endInsertColumns();
    }
    bool RemoveColumn(int at) {
        if (at < 0 || at >= int(columns.size())) return false;
        beginRemoveColumns(QModelIndex(), at, at);
        columns.erase(columns.begin() + at);
        for (Row& r : rows)
            if (int(r.texts.size()) > at) r.texts.erase(r.texts.begin() + at);
        endRemoveColumns();
        return true;
    }
    // An index past the end appends and a negative one inserts first. The returned index is where
    // the row really went, so callers should use it rather than the one they asked for.
    int InsertRow(int at, const QString& text) {
        at = std::clamp(at, 0, int(rows.size()));
        beginInsertRows(QModelIndex(), at, at);
        Row r;
        r.texts.push_back(text);
        rows.insert(rows.begin() + at, r);
        endInsertRows();
        return at;
    }
    bool RemoveRow(int at) {
        if (at < 0 || at >= int(rows.size())) return false;
        beginRemoveRows(QModelIndex(), at, at);
        rows.erase(rows.begin() + at);
        endRemoveRows();
        return true;
    }
    // A model reset, not row removals: the view discards its row state in one go.
    void Clear() {
        beginResetModel();
        rows.clear();
        endResetModel();
    }
    // Does not check the row or a negative column; SetItemText does that first. Texts grow on
    // demand: writing column 3 of a row with one text resizes it to four, leaving columns 1 and 2
    // empty.
    void SetText(int row, int column, const QString& text) {
        Row& r = rows[size_t(row)];
        if (int(r.texts.size()) <= column) r.texts.resize(size_t(column) + 1);
        r.texts[size_t(column)] = text;
        emit dataChanged(index(row, column), index(row, column));
    }
    // Announces the whole row as changed, not just the box in column 0, so an owner-drawn row is
    // repainted across its full width. It sends no notification to the parent; callers that want
    // one call ItemChanged themselves.
    void SetChecked(int row, bool on) {
        rows[size_t(row)].checked = on;
        emit dataChanged(index(row, 0), index(row, int(columns.size()) - 1));
    }

    std::vector<Column> columns;
    std::vector<Row> rows;

private:
    // Not owned. The model asks it for the live style bits, so check boxes appear or vanish
    // without being stored in the model.
    ListViewHost* host_;
};

// Owner-drawn lists paint whole rows through WM_DRAWITEM; the row height comes from
// WM_MEASUREITEM.
class ListView : public QTreeView {
public:
    explicit ListView(QWidget* parent) : QTreeView(parent) {}
    // Set by ListViewHost::Setup. Returning true means the row is finished and Qt must not paint
    // it; false leaves it to the normal drawing.
    std::function<bool(QPainter*, const QStyleOptionViewItem&, const QModelIndex&)> ownerDraw;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (ownerDraw && ownerDraw(painter, option, index)) return;
        QTreeView::drawRow(painter, option, index);
    }
};

// Overrides the height alone; the width still comes from the cell's contents, which
// resizeColumnToContents depends on.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Zero or less means Qt's natural height. After changing it the view must be laid out again,
    // since nothing signals the change.
    int rowHeight = 0;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (rowHeight > 0) s.setHeight(rowHeight);
        return s;
    }
};

class HeaderHost;

// The header asks its window for its height (HDM_LAYOUT), so a subclass may change it.
class HeaderView : public QHeaderView {
public:
    explicit HeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    HeaderHost* host = nullptr;
    QSize sizeHint() const override;
    // The height before any window procedure has had a say. HDM_LAYOUT handling uses this one
    // because calling sizeHint there would dispatch HDM_LAYOUT again and recurse without end.
    QSize BaseSizeHint() const { return QHeaderView::sizeHint(); }
};

// The window side of a header, whether it is the child of a list or created alone. Its answers
// come straight from the QHeaderView, so it keeps no column data of its own.
class HeaderHost : public WindowHost {
public:
    CWnd* MakeDefaultObject() override { return new CHeaderCtrl; }
    QWidget* InputWidget() const override { return View()->viewport(); }
    HeaderView* View() const { return static_cast<HeaderView*>(widget); }
    LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        HeaderView* v = View();
        switch (message) {
        // The caller passes the space available in prc. The reply puts the header at its top,
        // using the full width, and moves prc->top down by the header's height, leaving the rest
        // for the content. A rectangle 0 to 200 high with a 24-pixel header ends up starting at
        // 24.
        case HDM_LAYOUT: {
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            if (!layout || !layout->prc || !layout->pwpos) return FALSE;
            const int h = v->BaseSizeHint().height();
            layout->pwpos->hwnd = hwnd;
            layout->pwpos->x = layout->prc->left;
            layout->pwpos->y = layout->prc->top;
            layout->pwpos->cx = layout->prc->right - layout->prc->left;
            layout->pwpos->cy = h;
            layout->prc->top += h;
            return TRUE;
        }
        case HDM_GETITEMCOUNT: return v->count();
        // The item number is a logical index, while the position returned follows the header's
        // scrolling and any reordering of its sections.
        case HDM_GETITEMRECT: {
            const int i = int(wParam);
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r || i < 0 || i >= v->count()) return FALSE;
            const int x = v->sectionViewportPosition(i);
            *r = RECT{x, 0, x + v->sectionSize(i), v->height()};
            return TRUE;
        }
        case HDM_HITTEST: {
            auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
            if (!info) return -1;
            const int i = v->logicalIndexAt(info->pt.x);
            // logicalIndexAt looks at x alone, so y has to be checked here; otherwise a point far
            // below the header would still hit a section.
            const bool inside = i >= 0 && info->pt.y >= 0 && info->pt.y < v->height();
            info->iItem = inside ? i : -1;
            info->flags = inside ? HHT_ONHEADER : HHT_NOWHERE;
            return info->iItem;
        }
        // Fills just the fields selected in item->mask and leaves the others as the caller set
        // them. Text and alignment are fetched through the model's headerData, so they match what
        // is on screen.
        case HDM_GETITEM: {
            auto* item = reinterpret_cast<HDITEM*>(lParam);
            const int i = int(wParam);
            if (!item || i < 0 || i >= v->count() || !v->model()) return FALSE;
            if (item->mask & HDI_WIDTH) item->cxy = v->sectionSize(i);
            if (item->mask & HDI_FORMAT) {
                const int align = v->model()->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
                item->fmt = HDF_STRING | ((align & Qt::AlignRight) ? HDF_RIGHT : (align & Qt::AlignHCenter) ? HDF_CENTER : HDF_LEFT);
            }
            if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
                const std::wstring t = v->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().toStdWString();
                // Keeps one place for the terminator. With cchTextMax 5 and the text "Column", n
                // is 4 and the buffer receives "Colu" followed by a null.
                const size_t n = std::min(t.size(), size_t(item->cchTextMax) - 1);
                std::copy(t.begin(), t.begin() + long(n), item->pszText);
                item->pszText[n] = 0;
            }
            return TRUE;
        }
        default: return WindowHost::SystemProc(message, wParam, lParam);
        }
    }
    // Sends HDM_LAYOUT through Dispatch rather than calling SystemProc directly, so a subclass of
    // the header window can alter the height. The rectangle is given a very large bottom so that
    // the available height does not restrict the answer. Without a handle, or when the message
    // returns zero, Qt's own height is used.
    int LayoutHeight() {
        RECT r{0, 0, widget->width(), 0x7FFF};
        WINDOWPOS pos{};
        HDLAYOUT layout{&r, &pos};
        if (!hwnd || !Dispatch(this, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout))) return View()->BaseSizeHint().height();
        return pos.cy;
    }
};

// The host pointer is set after construction and the handle comes later still, so until both exist
// Qt's own size is used.
QSize HeaderView::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    if (host && host->hwnd) s.setHeight(host->LayoutHeight());
    return s;
}

// Ties a list window to its view, model, delegate and header. It handles the window messages,
// turns selection and check changes into LVN_ITEMCHANGED, and passes owner drawing to the parent.
class ListViewHost : public WindowHost {
public:
    CWnd* MakeDefaultObject() override { return new CListCtrl; }
    QWidget* InputWidget() const override { return View()->viewport(); }
    ListView* View() const { return static_cast<ListView*>(widget); }
    // Where the viewport starts inside the widget, past the frame and the header. Subtract it from
    // a client point before asking Qt about it, and add it to a Qt rectangle before handing that
    // to a caller.
    QPoint ViewportOffset() const { return View()->viewport()->mapTo(widget, QPoint(0, 0)); }
    bool OwnerDrawn() const { return style & LVS_OWNERDRAWFIXED; }
    bool Checkboxes() const { return extended & LVS_EX_CHECKBOXES; }

    // Needs the widget to exist already. It runs once per window, from AfterListControlCreated,
    // and the order of its steps matters.
    void Setup() {
        ListView* v = View();
        model = new ListModel(this);
        model->setParent(v);  // the view owns its rows: they go with the window
        // Must come before the selection handler is connected: setModel is what creates the
        // selection model, and replacing the model later would leave the handler on the old one.
        v->setModel(model);
        // The view does not take ownership of a delegate through setItemDelegate; passing it as
        // parent is what frees it.
        delegate = new RowHeightDelegate(v);
        v->setItemDelegate(delegate);
        v->setRootIsDecorated(false);
        // Lets the view measure one row and use that height for all, which keeps long lists fast.
        // It holds because RowHeightDelegate has a single height for the whole list.
        v->setUniformRowHeights(true);
        v->setAllColumnsShowFocus(true);
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->ownerDraw = [this](QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) { return DrawRow(p, o, i); };
        QObject::connect(v->selectionModel(), &QItemSelectionModel::selectionChanged,
                         [this](const QItemSelection& selected, const QItemSelection& deselected) {
                             for (const QModelIndex& i : selected.indexes())
                                 if (i.column() == 0) ItemChanged(i.row(), LVIS_SELECTED, 0);
                             for (const QModelIndex& i : deselected.indexes())
                                 if (i.column() == 0) ItemChanged(i.row(), 0, LVIS_SELECTED);
                         });
        // The header is a window of its own, a child of the list.
        auto* header = new HeaderHost;
        auto* headerView = new HostScrollWidget<HeaderView>(header, widget);
        headerView->host = header;
        header->className = L"SysHeader32";
        header->classStyle = CS_DBLCLKS;
        header->style = WS_CHILD | WS_VISIBLE | HDS_BUTTONS;
        headerView->setSectionsClickable(!(style & LVS_NOSORTHEADER));
        headerView->setStretchLastSection(false);
        headerView->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        headerView->setMouseTracking(true);
        headerView->viewport()->setMouseTracking(true);
        headerView->setFont(widget->font());
        // The default object takes over header->hwnd just below, so registration has to come
        // first.
        Register(header);
        header->defaultObject.reset(header->MakeDefaultObject());
        header->defaultObject->m_hWnd = header->hwnd;
        // Hands the header to the view, which then drives it from the list's model. ApplyStyle has
        // to run after this, since setHeaderHidden acts on whichever header the view has at that
        // moment.
        v->setHeader(headerView);
        headerHost = header;
        ApplyStyle();
    }

    void ApplyStyle() {
        ListView* v = View();
        v->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
        v->setHeaderHidden(style & LVS_NOCOLUMNHEADER);
        v->setFrameShape((style & WS_BORDER) || (exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel : QFrame::NoFrame);
    }

    // A style change at run time. Switching owner drawing on needs a fresh measurement, because
    // the parent has not been asked for a row height until then; the repaint makes rows change
    // between Qt's drawing and the parent's.
    void StyleChanged(DWORD oldStyle, DWORD newStyle) override {
        ApplyStyle();
        if (!(oldStyle & LVS_OWNERDRAWFIXED) && (newStyle & LVS_OWNERDRAWFIXED)) Measure();
        View()->viewport()->update();
    }

    // Asks the parent for the row height of an owner-drawn list. The structure starts with the
    // font height plus 4, so a parent that ignores WM_MEASUREITEM still leaves a usable value. The
    // view is laid out again only if the answer is positive and differs from the current height,
    // which keeps repeated calls cheap.
    void Measure() {
        if (!OwnerDrawn()) return;
        MEASUREITEMSTRUCT item{};
        item.CtlType = ODT_LISTVIEW;
        item.CtlID = id;
        item.itemHeight = UINT(QFontMetrics(widget->font()).height() + 4);
        const HWND parent = ::GetParent(hwnd);
        if (parent) ::SendMessage(parent, WM_MEASUREITEM, id, reinterpret_cast<LPARAM>(&item));
        if (int(item.itemHeight) > 0 && int(item.itemHeight) != delegate->rowHeight) {
            delegate->rowHeight = int(item.itemHeight);
            View()->doItemsLayout();
        }
    }

    // Tells the parent that a row's state bits changed. Change the model before calling this,
    // because the parent may query the list from inside the notification. A row outside the model
    // is reported with an lParam of 0.
    void ItemChanged(int row, UINT newState, UINT oldState) {
        NMLISTVIEW change{};
        change.hdr.code = LVN_ITEMCHANGED;
        change.iItem = row;
        change.uNewState = newState;
        change.uOldState = oldState;
        change.uChanged = LVIF_STATE;
        change.lParam = row >= 0 && row < int(model->rows.size()) ? LPARAM(model->rows[size_t(row)].data) : 0;
        NotifyParent(&change.hdr);
    }

    // The full row in viewport coordinates, as wide as all columns or the viewport, whichever is
    // larger. Returns a null rectangle when the view has none for the row's first cell.
    QRect RowRect(int row) const {
        const QModelIndex first = model->index(row, 0);
        QRect r = View()->visualRect(first);
        if (!r.isValid()) return QRect();
        const int width = std::max(View()->header()->length(), View()->viewport()->width());
        // setLeft keeps the right edge, so setWidth has to follow it. With columns 300 wide, a
        // viewport of 200 and a scroll offset of 50, the row runs from x = -50 for 300 pixels.
        r.setLeft(-View()->horizontalScrollBar()->value());
        r.setWidth(width);
        return r;
    }

    // Paints one row by sending WM_DRAWITEM to the parent with a DC that wraps Qt's painter. That
    // DC exists just for the message, so the receiver must not keep it. Returning true even
    // without a parent means an owner-drawn row is never drawn by Qt.
    bool DrawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) {
        if (!OwnerDrawn() || !hwnd) return false;
        const QPoint offset = ViewportOffset();
        const QRect rowRect = option.rect;
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_LISTVIEW;
        item.CtlID = id;
        item.itemID = UINT(index.row());
        item.itemAction = ODA_DRAWENTIRE;
        const bool selected = View()->selectionModel()->isSelected(model->index(index.row(), 0));
        item.itemState = (selected ? ODS_SELECTED : 0) | (View()->currentIndex().row() == index.row() ? ODS_FOCUS : 0);
        item.hwndItem = hwnd;
        // The rectangle is given in the list's client coordinates, as GetItemRect reports it.
        // QRect's right and bottom are the last pixels inside while RECT's are one past, hence the
        // + 1: a row at left 0 and 100 wide has right() 99 and becomes 100.
        item.rcItem = RECT{rowRect.left() + offset.x(), rowRect.top() + offset.y(), rowRect.right() + 1 + offset.x(),
                           rowRect.bottom() + 1 + offset.y()};
        item.itemData = ULONG_PTR(model->rows[size_t(index.row())].data);
        // The painter works in viewport coordinates, unlike rcItem, so the origin is moved back by
        // the same offset. With a 25-pixel header, the row at viewport top 0 has rcItem.top 25,
        // and the origin of -25 brings it back to 0.
        HDC dc = CreatePainterDC(painter, RECT{rowRect.left(), rowRect.top(), rowRect.right() + 1, rowRect.bottom() + 1});
        ::SetViewportOrgEx(dc, -offset.x(), -offset.y(), nullptr);
        item.hDC = dc;
        const HWND parent = ::GetParent(hwnd);
        if (parent) ::SendMessage(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&item));
        DeleteDC(dc);
        return true;
    }

    // Reports a mouse event with the row and column under it. ptAction stays in client coordinates
    // while the lookup uses viewport ones. A click beside the rows is still reported, with iItem
    // -1 and iSubItem 0.
    void Notify(UINT code, LPARAM position) {
        NMITEMACTIVATE activate{};
        activate.hdr.code = code;
        const QPoint client(GET_X_LPARAM(position), GET_Y_LPARAM(position));
        activate.ptAction = POINT{client.x(), client.y()};
        const QModelIndex at = View()->indexAt(client - ViewportOffset());
        activate.iItem = at.isValid() ? at.row() : -1;
        activate.iSubItem = at.isValid() ? at.column() : 0;
        NotifyParent(&activate.hdr);
    }

    LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        // Qt handles the event first, so a parent that reads the selection while processing the
        // notification sees the state after the click. The double-click and right-button cases
        // follow the same order.
        case WM_LBUTTONUP:
            CallQtDefault(message);
            Notify(NM_CLICK, lParam);
            return 0;
        case WM_LBUTTONDBLCLK:
            CallQtDefault(message);
            Notify(NM_DBLCLK, lParam);
            return 0;
        case WM_RBUTTONUP:
            CallQtDefault(message);
            Notify(NM_RCLICK, lParam);
            return 0;
        // Measures again after a move or resize, so the parent gets another chance to supply a
        // height. Measure returns at once for lists that are not owner-drawn.
        case WM_WINDOWPOSCHANGED:
            Measure();
            return WindowHost::SystemProc(message, wParam, lParam);
        case LVM_GETHEADER: return LRESULT(headerHost ? headerHost->hwnd : 0);
        // Claims arrow keys and characters for the list, which a dialog would otherwise use for
        // moving between controls.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default: return WindowHost::SystemProc(message, wParam, lParam);
        }
    }

    ListModel* model = nullptr;
    RowHeightDelegate* delegate = nullptr;
    HeaderHost* headerHost = nullptr;
    DWORD extended = 0;
};

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    if (role == Qt::DisplayRole) return Text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() < int(columns.size()))
        return Alignment(columns[size_t(index.column())].fmt);
    // Returning no value for this role is what hides the box, so it is supplied for column 0 alone
    // and withheld from owner-drawn lists, where the parent paints the whole row.
    if (role == Qt::CheckStateRole && index.column() == 0 && host_->Checkboxes() && !host_->OwnerDrawn())
        return rows[size_t(index.row())].checked ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

// Reached when the user toggles a box in the view. The new value is stored before the parent is
// told, so GetCheck inside the notification already returns it.
bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid()) return false;
    const bool on = value.toInt() == Qt::Checked;
    SetChecked(index.row(), on);
    // The state-image bits carry the check: 0x2000 is image 2, checked, and 0x1000 is image 1,
    // unchecked. Ticking a box therefore reports new 0x2000 and old 0x1000.
    host_->ItemChanged(index.row(), on ? 0x2000 : 0x1000, on ? 0x1000 : 0x2000);
    return true;
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0 && host_->Checkboxes() && !host_->OwnerDrawn()) f |= Qt::ItemIsUserCheckable;
    return f;
}

// --- Trees --------------------------------------------------------------------------------------------------------

class TreeViewHost : public WindowHost {
public:
    CWnd* MakeDefaultObject() override { return new CTreeCtrl; }
    QWidget* InputWidget() const override { return Tree()->viewport(); }
    QTreeWidget* Tree() const { return static_cast<QTreeWidget*>(widget); }
    QPoint ViewportOffset() const { return Tree()->viewport()->mapTo(widget, QPoint(0, 0)); }

    void Setup() {
        QTreeWidget* t = Tree();
        t->setHeaderHidden(true);
        t->setColumnCount(1);
        t->setRootIsDecorated((style & TVS_LINESATROOT) || (style & TVS_HASBUTTONS));
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setFrameShape((style & WS_BORDER) || (exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel : QFrame::NoFrame);
        delegate = new RowHeightDelegate(t);
        t->setItemDelegate(delegate);
        QObject::connect(t, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
            NMTREEVIEW change{};
            change.hdr.code = TVN_SELCHANGED;
            // Tells the parent whether SelectItem or something else moved the current item. The
            // signal arrives while setCurrentItem is still running, so the flag is still set when
            // it is read here.
            change.action = programmatic ? TVC_UNKNOWN : TVC_BYMOUSE;
            change.itemOld.hItem = Record(before);
            change.itemOld.lParam = before && Record(before) ? LPARAM(Record(before)->data) : 0;
            change.itemNew.hItem = Record(now);
            change.itemNew.lParam = now && Record(now) ? LPARAM(Record(now)->data) : 0;
            NotifyParent(&change.hdr);
        });
        // Shared by the two connections below, each of which keeps its own copy, because this
        // local is gone once Setup returns.
        auto expansion = [this](QTreeWidgetItem* item, UINT action) {
            NMTREEVIEW change{};
            change.hdr.code = TVN_ITEMEXPANDED;
            change.action = action;
            change.itemNew.hItem = Record(item);
            change.itemNew.lParam = Record(item) ? LPARAM(Record(item)->data) : 0;
            NotifyParent(&change.hdr);
        };
        QObject::connect(t, &QTreeWidget::itemExpanded, [expansion](QTreeWidgetItem* i) { expansion(i, TVE_EXPAND); });
        QObject::connect(t, &QTreeWidget::itemCollapsed, [expansion](QTreeWidgetItem* i) { expansion(i, TVE_COLLAPSE); });
    }

    // Translates a Qt item into its handle. Null and items without a record both give null, so
    // callers can pass parent() or currentItem() straight in.
    HTREEITEM Record(QTreeWidgetItem* item) const {
        if (!item) return nullptr;
        auto it = records.find(item);
        return it == records.end() ? nullptr : it->second.get();
    }
    // Checks a handle by looking up its address, without reading through it, so a handle to a
    // deleted item is refused instead of being dereferenced. Call it before touching any field of
    // an HTREEITEM that came from a caller.
    bool Valid(HTREEITEM h) const { return h && h != TVI_ROOT && handles.count(h); }

    // Drops the records of an item and its whole subtree. It has to run while the items still
    // exist, because it walks them through child(), and deleting a QTreeWidgetItem deletes its
    // children too.
    void Forget(QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
        auto it = records.find(item);
        if (it != records.end()) {
            // The set entry goes first: erasing from records frees the record whose address is
            // being looked up.
            handles.erase(it->second.get());
            records.erase(it);
        }
    }

    // Shows the record's image as the item's icon. A number outside the list clears the icon; with
    // no image list the icon is left alone.
    void ApplyImage(TreeItemRecord* r) {
        if (!images) return;
        const QImage* image = images->Image(r->image);
        r->item->setIcon(0, image ? QIcon(QPixmap::fromImage(*image)) : QIcon());
    }

    void Notify(UINT code) {
        NMHDR header{};
        header.code = code;
        NotifyParent(&header);
    }

    LRESULT SystemProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_LBUTTONUP:
            // As in the list, Qt updates the current item before the parent hears of the click.
            CallQtDefault(message);
            Notify(NM_CLICK);
            return 0;
        case WM_LBUTTONDBLCLK:
            CallQtDefault(message);
            Notify(NM_DBLCLK);
            return 0;
        case WM_RBUTTONUP:
            CallQtDefault(message);
            Notify(NM_RCLICK);
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default: return WindowHost::SystemProc(message, wParam, lParam);
        }
    }

    // Owns the records. Each is allocated separately, so its address, which callers hold as the
    // handle, stays the same when the map grows.
    std::unordered_map<QTreeWidgetItem*, std::unique_ptr<TreeItemRecord>> records;
    // The addresses of the records above, kept for Valid. The two containers must change together:
    // an address left here after its record is freed would pass as a valid handle.
    std::unordered_set<HTREEITEM> handles;
    // Not owned. It is read again whenever an item is inserted or given another image, so the
    // caller must keep the list alive while it is set.
    CImageList* images = nullptr;
    CImageList* stateImages = nullptr;
    RowHeightDelegate* delegate = nullptr;
    // True just while SelectItem is changing the current item.
    bool programmatic = false;
};

// Gives null for a handle without a host and for a window of another kind, so control methods test
// the result and return a neutral value instead of failing. TreeHost works the same way.
ListViewHost* ListHost(HWND h) { return dynamic_cast<ListViewHost*>(HostFromHandle(h)); }
TreeViewHost* TreeHost(HWND h) { return dynamic_cast<TreeViewHost*>(HostFromHandle(h)); }

}  // namespace

// Expects the class name already in lower case, as the comparison is exact. Returns null for a
// class it does not know. The list and tree hosts are not ready for use until
// AfterListControlCreated has run.
WindowHost* CreateListControlHost(const std::wstring& name, QWidget* parent) {
    if (name == L"syslistview32") {
        auto* host = new ListViewHost;
        new HostScrollWidget<ListView>(host, parent);
        return host;
    }
    if (name == L"systreeview32") {
        auto* host = new TreeViewHost;
        new HostScrollWidget<QTreeWidget>(host, parent);
        return host;
    }
    if (name == L"sysheader32") {
        auto* host = new HeaderHost;
        auto* view = new HostScrollWidget<HeaderView>(host, parent);
        // Links a header created on its own to its host, as ListViewHost::Setup does for a list's
        // header; without it sizeHint would never ask the window for a height.
        view->host = host;
        return host;
    }
    return nullptr;
}

void AfterListControlCreated(WindowHost* host) {
    if (auto* list = dynamic_cast<ListViewHost*>(host)) list->Setup();
    if (auto* tree = dynamic_cast<TreeViewHost*>(host)) tree->Setup();
}

// Simple controls are tried first, then the list family; null means neither knows the class.
WindowHost* CreateControlHost(const std::wstring& lowerClassName, QWidget* parent) {
    if (WindowHost* host = CreateSimpleControlHost(lowerClassName, parent)) return host;
    return CreateListControlHost(lowerClassName, parent);
}

}  // namespace mfc_internal

using namespace mfc_internal;

// --- CHeaderCtrl -------------------------------------------------------------------------------------------------

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const {
    return BOOL(SendMessage(HDM_GETITEM, WPARAM(index), reinterpret_cast<LPARAM>(item)));
}

// Default for headers whose derived class does not draw items itself.
void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// --- CListCtrl --------------------------------------------------------------------------------------------------------

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CreateEx(0, L"SysListView32", L"", style | WS_CHILD, rect, parent, id)) return FALSE;
    // The first measurement. OnChildNotify and the parent's WM_MEASUREITEM handling can take part
    // now that the window exists.
    if (ListViewHost* host = ListHost(m_hWnd); host && (style & LVS_OWNERDRAWFIXED)) host->Measure();
    return TRUE;
}

DWORD CListCtrl::SetExtendedStyle(DWORD style) {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host) return 0;
    const DWORD old = host->extended;
    host->extended = style;
    // Makes the view ask for flags and data again, so check boxes appear or go away at once when
    // LVS_EX_CHECKBOXES changes. The new style replaces the old one completely; bits that are not
    // passed are cleared.
    emit host->model->layoutChanged();
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const {
    ListViewHost* host = ListHost(m_hWnd);
    return host ? host->extended : 0;
}

int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int) {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host) return -1;
    // Clamped here as well as in the model, because the same index is needed to size the new
    // section and to return to the caller. A negative width keeps the header's default size.
    column = std::clamp(column, 0, int(host->model->columns.size()));
    host->model->InsertColumn(column, {QString::fromWCharArray(heading ? heading : L""), format});
    if (width >= 0) host->View()->header()->resizeSection(column, width);
    return column;
}

BOOL CListCtrl::DeleteColumn(int column) {
    ListViewHost* host = ListHost(m_hWnd);
    return host && host->model->RemoveColumn(column);
}

int CListCtrl::GetColumnWidth(int column) const {
    ListViewHost* host = ListHost(m_hWnd);
    return host ? host->View()->header()->sectionSize(column) : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host || column < 0 || column >= int(host->model->columns.size())) return FALSE;
    // Both special widths are negative constants, so they must be caught before resizeSection sees
    // them. They are treated alike here: the column is fitted to its contents.
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
        host->View()->resizeColumnToContents(column);
    else
        host->View()->header()->resizeSection(column, width);
    return TRUE;
}

// The cast is unchecked. It relies on the header window's object being a CHeaderCtrl, which is
// what HeaderHost::MakeDefaultObject creates.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    return static_cast<CHeaderCtrl*>(CWnd::FromHandle(HWND(SendMessage(LVM_GETHEADER))));
}

// Position i of the result holds the logical column shown i-th from the left. With three columns
// and the last dragged to the front, the array is {2, 0, 1}. A negative count means the caller
// vouches for room for every column; a count that is too small fails without writing anything.
BOOL CListCtrl::GetColumnOrderArray(int* order, int count) const {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host || !order) return FALSE;
    const int columns = int(host->model->columns.size());
    if (count < 0) count = columns;
    if (count < columns) return FALSE;
    const QHeaderView* header = host->View()->header();
    for (int i = 0; i < columns; ++i) order[i] = header->logicalIndex(i);
    return TRUE;
}

int CListCtrl::InsertItem(int index, LPCTSTR text) {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host) return -1;
    return host->model->InsertRow(index, QString::fromWCharArray(text ? text : L""));
}

BOOL CListCtrl::DeleteItem(int index) {
    ListViewHost* host = ListHost(m_hWnd);
    return host && host->model->RemoveRow(index);
}

BOOL CListCtrl::DeleteAllItems() {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host) return FALSE;
    host->model->Clear();
    return TRUE;
}

int CListCtrl::GetItemCount() const {
    ListViewHost* host = ListHost(m_hWnd);
    return host ? int(host->model->rows.size()) : 0;
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCTSTR text) {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host || index < 0 || index >= GetItemCount() || subItem < 0) return FALSE;
    host->model->SetText(index, subItem, QString::fromWCharArray(text ? text : L""));
    return TRUE;
}

CString CListCtrl::GetItemText(int index, int subItem) const {
    ListViewHost* host = ListHost(m_hWnd);
    return host ? CString::FromQString(host->model->Text(index, subItem)) : CString();
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host || index < 0 || index >= GetItemCount()) return FALSE;
    host->model->rows[size_t(index)].data = data;
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host || index < 0 || index >= GetItemCount()) return 0;
    return DWORD_PTR(host->model->rows[size_t(index)].data);
}

BOOL CListCtrl::GetCheck(int index) const {
    ListViewHost* host = ListHost(m_hWnd);
    return host && index >= 0 && index < GetItemCount() && host->model->rows[size_t(index)].checked;
}

// Notifies the parent just when the value really changes, so a handler that sets the same check
// again does not trigger itself forever.
BOOL CListCtrl::SetCheck(int index, BOOL check) {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host || index < 0 || index >= GetItemCount()) return FALSE;
    const bool was = host->model->rows[size_t(index)].checked;
    host->model->SetChecked(index, check != FALSE);
    if (was != bool(check)) host->ItemChanged(index, check ? 0x2000 : 0x1000, check ? 0x1000 : 0x2000);
    return TRUE;
}

// Builds the state afresh from the view's selection, its current row and the stored check, then
// keeps the bits in mask. A selected, checked row asked with LVIS_SELECTED alone returns
// LVIS_SELECTED without the 0x2000 bit.
UINT CListCtrl::GetItemState(int index, UINT mask) const {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host || index < 0 || index >= GetItemCount()) return 0;
    UINT state = 0;
    if (host->View()->selectionModel()->isSelected(host->model->index(index, 0))) state |= LVIS_SELECTED;
    if (host->View()->currentIndex().row() == index) state |= LVIS_FOCUSED;
    state |= host->model->rows[size_t(index)].checked ? 0x2000 : 0x1000;
    return state & mask;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host) return FALSE;
    // Touches just the state groups named in mask. Selection covers the whole row, to match the
    // view's row selection.
    auto apply = [&](int row) {
        const QModelIndex i = host->model->index(row, 0);
        if (mask & LVIS_SELECTED)
            host->View()->selectionModel()->select(i, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select
                                                                               : QItemSelectionModel::Deselect) |
                                                          QItemSelectionModel::Rows);
        // NoUpdate moves the focus without altering the selection. A request to remove the focus
        // has no effect here.
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
            host->View()->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        if (mask & LVIS_STATEIMAGEMASK) host->model->SetChecked(row, (state & LVIS_STATEIMAGEMASK) == 0x2000);
    };
    // Index -1 means all rows, so this test must precede the range check below, which would reject
    // it.
    if (index == -1) {
        for (int r = 0; r < GetItemCount(); ++r) apply(r);
        return TRUE;
    }
    if (index < 0 || index >= GetItemCount()) return FALSE;
    apply(index);
    return TRUE;
}

// Searches the rows after start, so -1 begins at the first row. LVNI_ALL is compared for equality
// because it has no bits to test. With several flags set, a row matching any one of them is
// returned.
int CListCtrl::GetNextItem(int start, int flags) const {
    for (int r = start + 1; r < GetItemCount(); ++r) {
        if (flags == LVNI_ALL) return r;
        if ((flags & LVNI_SELECTED) && (GetItemState(r, LVIS_SELECTED) & LVIS_SELECTED)) return r;
        if ((flags & LVNI_FOCUSED) && (GetItemState(r, LVIS_FOCUSED) & LVIS_FOCUSED)) return r;
    }
    return -1;
}

// A position is the row number plus 1, so that row 0 does not turn into null, which means no
// selection.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    const int r = GetNextItem(-1, LVNI_SELECTED);
    return r < 0 ? nullptr : reinterpret_cast<POSITION>(intptr_t(r + 1));
}

// Returns the row in position and moves on to the next selected one. With rows 0 and 3 selected,
// position starts at 1; the first call returns 0 and sets 4, the second returns 3 and sets null.
// Position must not be null on entry. The next row is looked up before the caller handles this
// one, so deleting rows inside the loop shifts what the position refers to.
int CListCtrl::GetNextSelectedItem(POSITION& position) const {
    const int r = int(reinterpret_cast<intptr_t>(position)) - 1;
    const int next = GetNextItem(r, LVNI_SELECTED);
    position = next < 0 ? nullptr : reinterpret_cast<POSITION>(intptr_t(next + 1));
    return r;
}

// Scans every row, so its cost grows with the list; avoid calling it inside a loop over rows.
UINT CListCtrl::GetSelectedCount() const {
    UINT n = 0;
    for (int r = 0; r < GetItemCount(); ++r)
        if (GetItemState(r, LVIS_SELECTED)) ++n;
    return n;
}

int CListCtrl::GetSelectionMark() const {
    ListViewHost* host = ListHost(m_hWnd);
    return host && host->View()->currentIndex().isValid() ? host->View()->currentIndex().row() : -1;
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host || !rect || index < 0 || index >= GetItemCount()) return FALSE;
    QRect r = host->RowRect(index);
    if (!r.isValid()) return FALSE;
    // For label and icon the row is narrowed to its first cell; other codes get the full row,
    // including the area past the last column.
    if (code == UINT(LVIR_LABEL) || code == UINT(LVIR_ICON)) {
        const QRect first = host->View()->visualRect(host->model->index(index, 0));
        r = QRect(first.left(), r.top(), first.width(), r.height());
    }
    r.translate(host->ViewportOffset());
    *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int area, CRect& rect) const {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host || index < 0 || index >= GetItemCount() || subItem < 0 || subItem >= int(host->model->columns.size()))
        return FALSE;
    // Column 0 with LVIR_BOUNDS means the whole row, so it goes to GetItemRect; other requests get
    // the single cell.
    if (subItem == 0 && area == LVIR_BOUNDS) return GetItemRect(index, &rect, LVIR_BOUNDS);
    QRect r = host->View()->visualRect(host->model->index(index, subItem));
    if (!r.isValid()) return FALSE;
    // The label of the first column starts after the check box, as the system lays it out.
    if (subItem == 0 && area == LVIR_LABEL && host->Checkboxes()) r.setLeft(r.left() + kCheckBoxColumn);
    r.translate(host->ViewportOffset());
    rect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return TRUE;
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host) return -1;
    // The caller's point is relative to the widget, so the frame and header are taken off before
    // the view is asked.
    const QModelIndex i = host->View()->indexAt(QPoint(point.x, point.y) - host->ViewportOffset());
    if (flags) *flags = i.isValid() ? 0x0E : 0x01;
    return i.isValid() ? i.row() : -1;
}

BOOL CListCtrl::EnsureVisible(int index, BOOL) {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host || index < 0 || index >= GetItemCount()) return FALSE;
    host->View()->scrollTo(host->model->index(index, 0));
    return TRUE;
}

int CListCtrl::GetTopIndex() const {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host) return 0;
    // Probes just inside the viewport's top-left corner, in viewport coordinates. An empty list
    // gives 0, the same as a list scrolled to its top.
    const QModelIndex i = host->View()->indexAt(QPoint(1, 1));
    return i.isValid() ? i.row() : 0;
}

COLORREF CListCtrl::GetBkColor() const {
    ListViewHost* host = ListHost(m_hWnd);
    return host ? FromQColor(host->View()->palette().color(QPalette::Base)) : RGB(255, 255, 255);
}

BOOL CListCtrl::SetBkColor(COLORREF colour) {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host) return FALSE;
    // Works on a copy of the current palette so that the other colours, such as the text colour,
    // survive.
    QPalette p = host->View()->palette();
    p.setColor(QPalette::Base, ToQColor(colour));
    host->View()->setPalette(p);
    return TRUE;
}

COLORREF CListCtrl::GetTextColor() const {
    ListViewHost* host = ListHost(m_hWnd);
    return host ? FromQColor(host->View()->palette().color(QPalette::Text)) : 0;
}

BOOL CListCtrl::SetTextColor(COLORREF colour) {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host) return FALSE;
    QPalette p = host->View()->palette();
    p.setColor(QPalette::Text, ToQColor(colour));
    host->View()->setPalette(p);
    return TRUE;
}

// Uses the height set by Measure if there is one, then that of the first row, and for an empty
// list the font height plus 4, the same starting value Measure offers.
int CListCtrl::GetRowHeight() const {
    ListViewHost* host = ListHost(m_hWnd);
    if (!host) return 0;
    if (host->delegate->rowHeight > 0) return host->delegate->rowHeight;
    return GetItemCount() > 0 ? host->View()->visualRect(host->model->index(0, 0)).height()
                              : QFontMetrics(host->widget->font()).height() + 4;
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// Gives the base class first refusal, then answers a reflected WM_DRAWITEM by calling DrawItem, so
// a derived list can paint its own rows. The default DrawItem is empty, and DrawRow has already
// told Qt not to paint, so an owner-drawn list needs either an override or a parent that draws.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (CWnd::OnChildNotify(message, wParam, lParam, result)) return TRUE;
    if (message != WM_DRAWITEM) return FALSE;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
}

// --- CImageList ---------------------------------------------------------------------------------------------------------

BOOL CImageList::Create(int width, int height, UINT, int, int) {
    width_ = width;
    height_ = height;
    // Creating again discards all images, since they were cut to the former size.
    images_.clear();
    return width > 0 && height > 0;
}

int CImageList::Add(const QImage& image) {
    if (image.isNull() || width_ <= 0) return -1;
    const int first = GetImageCount();
    // Cuts the strip into frames from the left. With width_ 16, a 40-pixel image gives frames at 0
    // and 16, and the last 8 pixels are dropped. An image narrower than one frame still yields
    // one, which QImage::copy pads to full size; the x == 0 test stops that exception from
    // repeating.
    for (int x = 0; x + width_ <= image.width() || (x == 0 && image.width() < width_); x += width_)
        images_.push_back(image.copy(x, 0, width_, height_).convertToFormat(QImage::Format_ARGB32));
    return first;
}

// Adds the bitmap with one colour made transparent, or unchanged in colour when maskColour is
// CLR_NONE. The bitmap itself is not modified, because writing through scanLine detaches the copy.
int CImageList::Add(CBitmap* bitmap, COLORREF maskColour) {
    const QImage* image = bitmap ? ImageOfBitmap(static_cast<HBITMAP>(bitmap->m_hObject)) : nullptr;
    if (!image) return -1;
    QImage copy = image->convertToFormat(QImage::Format_ARGB32);
    if (maskColour != CLR_NONE) {
        // COLORREF keeps red in the low byte and QRgb in the high one, so the parts are
        // reassembled: RGB(255,128,0) is 0x0080FF as a COLORREF and 0xFF8000 as the key. Alpha is
        // masked off on both sides so that it cannot prevent a match.
        const QRgb key = qRgb(GetRValue(maskColour), GetGValue(maskColour), GetBValue(maskColour)) & 0xFFFFFF;
        for (int y = 0; y < copy.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
            for (int x = 0; x < copy.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
        }
    }
    return Add(copy);
}

// Without a usable mask the image is added as it is. Where the mask is smaller than the image, the
// pixels beyond it keep their own alpha.
int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
    const QImage* image = bitmap ? ImageOfBitmap(static_cast<HBITMAP>(bitmap->m_hObject)) : nullptr;
    if (!image) return -1;
    QImage copy = image->convertToFormat(QImage::Format_ARGB32);
    const QImage* m = mask ? ImageOfBitmap(static_cast<HBITMAP>(mask->m_hObject)) : nullptr;
    if (m) {
        // White in the mask is transparent.
        for (int y = 0; y < copy.height() && y < m->height(); ++y)
            for (int x = 0; x < copy.width() && x < m->width(); ++x)
                if (qGray(m->pixel(x, y)) > 127) copy.setPixel(x, y, 0);
    }
    return Add(copy);
}

BOOL CImageList::Draw(CDC* dc, int index, POINT at, UINT) {
    const QImage* image = Image(index);
    if (!dc || !image) return FALSE;
    DrawImage(dc->m_hDC, *image, RECT{at.x, at.y, at.x + width_, at.y + height_});
    return TRUE;
}

BOOL CImageList::DeleteImageList() {
    images_.clear();
    return TRUE;
}

// Points into the list's own storage, so the result should be used at once and not kept across
// changes to the list. Null for an index out of range, which Draw and ApplyImage rely on.
const QImage* CImageList::Image(int index) const {
    return index >= 0 && index < GetImageCount() ? &images_[size_t(index)] : nullptr;
}

// --- CTreeCtrl ------------------------------------------------------------------------------------------------------------

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, L"SysTreeView32", L"", style | WS_CHILD, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(text, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host) return nullptr;
    // Anything that is not a live handle, TVI_ROOT and null included, puts the item at the top
    // level.
    QTreeWidgetItem* parentItem = host->Valid(parent) ? parent->item : host->Tree()->invisibleRootItem();
    const QString label = QString::fromWCharArray(text ? text : L"");
    // Appending is the default; it stays in force for TVI_LAST and for an after item that is not a
    // child of this parent.
    int at = parentItem->childCount();
    if (after == TVI_FIRST) {
        at = 0;
    } else if (after == TVI_SORT) {
        at = 0;
        while (at < parentItem->childCount() && QString::compare(parentItem->child(at)->text(0), label, Qt::CaseInsensitive) <= 0) ++at;
    } else if (host->Valid(after) && after->item->parent() == (parentItem == host->Tree()->invisibleRootItem() ? nullptr : parentItem)) {
        at = parentItem->indexOfChild(after->item) + 1;
    }
    auto* item = new QTreeWidgetItem(QStringList(label));
    parentItem->insertChild(at, item);
    auto record = std::make_unique<TreeItemRecord>();
    record->item = item;
    record->image = image;
    record->selectedImage = selectedImage;
    TreeItemRecord* handle = record.get();
    // Giving the item a check state is what makes Qt draw the box; GetItemState later uses its
    // presence to decide whether to report check bits.
    if (GetStyle() & TVS_CHECKBOXES) item->setCheckState(0, Qt::Unchecked);
    host->records[item] = std::move(record);
    host->handles.insert(handle);
    host->ApplyImage(handle);
    return handle;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host) return FALSE;
    // Null and TVI_ROOT both mean the whole tree, so passing an empty handle by accident clears
    // everything.
    if (item == TVI_ROOT || !item) return DeleteAllItems();
    if (!host->Valid(item)) return FALSE;
    // Fetched first because Forget frees the record that item points to; after that call the
    // handle must not be read.
    QTreeWidgetItem* q = item->item;
    host->Forget(q);
    delete q;
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host) return FALSE;
    // The records go before the widgets' items, so a signal raised during clear() finds no handle
    // and reports null rather than one about to vanish.
    host->records.clear();
    host->handles.clear();
    host->Tree()->clear();
    return TRUE;
}

UINT CTreeCtrl::GetCount() const {
    TreeViewHost* host = TreeHost(m_hWnd);
    return host ? UINT(host->records.size()) : 0;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    TreeViewHost* host = TreeHost(m_hWnd);
    return host && host->Valid(item) ? CString::FromQString(item->item->text(0)) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host || !host->Valid(item)) return FALSE;
    item->item->setText(0, QString::fromWCharArray(text ? text : L""));
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TreeViewHost* host = TreeHost(m_hWnd);
    return host && host->Valid(item) ? item->data : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host || !host->Valid(item)) return FALSE;
    item->data = data;
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host || !host->Valid(item)) return FALSE;
    image = item->image;
    selectedImage = item->selectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host || !host->Valid(item)) return FALSE;
    item->image = image;
    item->selectedImage = selectedImage;
    host->ApplyImage(item);
    return TRUE;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM item) const {
    TreeViewHost* host = TreeHost(m_hWnd);
    return host && host->Valid(item) && item->item->checkState(0) == Qt::Checked;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host || !host->Valid(item)) return FALSE;
    item->item->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host || !host->Valid(item)) return 0;
    UINT state = 0;
    if (item->item->isSelected()) state |= TVIS_SELECTED;
    if (item->item->isExpanded()) state |= TVIS_EXPANDED;
    // Items without a check box report neither state bit, so a caller can tell "unchecked"
    // (0x1000) from "no box" (0).
    if (item->item->data(0, Qt::CheckStateRole).isValid())
        state |= item->item->checkState(0) == Qt::Checked ? 0x2000 : 0x1000;
    return state & mask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host || !host->Valid(item)) return FALSE;
    if (mask & TVIS_SELECTED) {
        // Goes through SelectItem so that the parent sees the change marked as made by the
        // program.
        if (state & TVIS_SELECTED) SelectItem(item); else item->item->setSelected(false);
    }
    if (mask & TVIS_EXPANDED) item->item->setExpanded(state & TVIS_EXPANDED);
    if (mask & TVIS_STATEIMAGEMASK) item->item->setCheckState(0, (state & TVIS_STATEIMAGEMASK) == 0x2000 ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    TreeViewHost* host = TreeHost(m_hWnd);
    return host && host->Tree()->topLevelItemCount() ? host->Record(host->Tree()->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host) return nullptr;
    if (item == TVI_ROOT || !item) return GetRootItem();
    // Looks at children whether or not the item is expanded.
    return host->Valid(item) && item->item->childCount() ? host->Record(item->item->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host || !host->Valid(item)) return nullptr;
    // Top-level items have no parent() in Qt, so their siblings are found through the invisible
    // root. GetPrevSiblingItem does the same.
    QTreeWidgetItem* parent = item->item->parent() ? item->item->parent() : host->Tree()->invisibleRootItem();
    const int i = parent->indexOfChild(item->item);
    return i + 1 < parent->childCount() ? host->Record(parent->child(i + 1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host || !host->Valid(item)) return nullptr;
    QTreeWidgetItem* parent = item->item->parent() ? item->item->parent() : host->Tree()->invisibleRootItem();
    const int i = parent->indexOfChild(item->item);
    return i > 0 ? host->Record(parent->child(i - 1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    TreeViewHost* host = TreeHost(m_hWnd);
    // A top-level item has a null parent in Qt, which Record passes on as a null handle.
    return host && host->Valid(item) ? host->Record(item->item->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
    switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(item);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(item);
    case TVGN_PARENT: return GetParentItem(item);
    case TVGN_CHILD: return GetChildItem(item);
    case TVGN_CARET: return GetSelectedItem();
    default: return nullptr;
    }
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    TreeViewHost* host = TreeHost(m_hWnd);
    return host ? host->Record(host->Tree()->currentItem()) : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host) return FALSE;
    host->programmatic = true;
    // A null or unknown handle clears the current item, and the call still returns TRUE. The flag
    // is set on either side of this line because the change signal fires from within it.
    host->Tree()->setCurrentItem(host->Valid(item) ? item->item : nullptr);
    host->programmatic = false;
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host || !host->Valid(item)) return FALSE;
    // The action is in the low two bits; further flags are dropped, so 0x8001 is handled as
    // TVE_COLLAPSE. The parent hears of the result through the signals connected in Setup.
    const UINT action = code & 3;
    if (action == TVE_EXPAND) item->item->setExpanded(true);
    if (action == TVE_COLLAPSE) item->item->setExpanded(false);
    if (action == TVE_TOGGLE) item->item->setExpanded(!item->item->isExpanded());
    return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host || !host->Valid(item)) return FALSE;
    host->Tree()->scrollToItem(item->item);
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host) return nullptr;
    // Qt expects viewport coordinates. With a one-pixel frame, the caller's point (10, 30) is
    // looked up at (9, 29).
    QTreeWidgetItem* item = host->Tree()->itemAt(QPoint(point.x, point.y) - host->ViewportOffset());
    if (flags) *flags = item ? TVHT_ONITEMLABEL : TVHT_NOWHERE;
    return host->Record(item);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL) const {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host || !rect || !host->Valid(item)) return FALSE;
    // Qt gives an invalid rectangle for an item that is not shown, for example one under a
    // collapsed parent, and the call then fails without writing to rect.
    QRect r = host->Tree()->visualItemRect(item->item);
    if (!r.isValid()) return FALSE;
    r.translate(host->ViewportOffset());
    *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return TRUE;
}

CImageList* CTreeCtrl::SetImageList(CImageList* images, int kind) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host) return nullptr;
    // A reference to the chosen member, so the assignment below updates the host itself. The
    // previous list is returned to the caller and not deleted.
    CImageList*& slot = kind == TVSIL_STATE ? host->stateImages : host->images;
    CImageList* old = slot;
    slot = images;
    if (kind == TVSIL_NORMAL) {
        if (images) host->Tree()->setIconSize(QSize(images->ImageSize().cx, images->ImageSize().cy));
        // Items may have been inserted before the list was set, so their icons are filled in now
        // from the stored image numbers.
        for (auto& [item, record] : host->records) host->ApplyImage(record.get());
    }
    return old;
}

CImageList* CTreeCtrl::GetImageList(int kind) const {
    TreeViewHost* host = TreeHost(m_hWnd);
    return host ? (kind == TVSIL_STATE ? host->stateImages : host->images) : nullptr;
}

COLORREF CTreeCtrl::SetBkColor(COLORREF colour) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host) return CLR_INVALID;
    QPalette p = host->Tree()->palette();
    const COLORREF old = FromQColor(p.color(QPalette::Base));
    p.setColor(QPalette::Base, ToQColor(colour));
    host->Tree()->setPalette(p);
    return old;
}

COLORREF CTreeCtrl::SetTextColor(COLORREF colour) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host) return CLR_INVALID;
    QPalette p = host->Tree()->palette();
    const COLORREF old = FromQColor(p.color(QPalette::Text));
    p.setColor(QPalette::Text, ToQColor(colour));
    host->Tree()->setPalette(p);
    return old;
}

// Returns the previous setting, which is 0 if none was made. Passing 0 or less goes back to the
// natural height, since the delegate overrides the height for positive values alone.
SHORT CTreeCtrl::SetItemHeight(SHORT height) {
    TreeViewHost* host = TreeHost(m_hWnd);
    if (!host) return 0;
    const SHORT old = SHORT(host->delegate->rowHeight);
    host->delegate->rowHeight = height;
    host->Tree()->doItemsLayout();
    return old;
}
