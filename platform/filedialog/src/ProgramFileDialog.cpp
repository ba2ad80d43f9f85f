/*
 * Makes Qt's own file dialog show its size, type and date columns in the program's language.
 * Prepare puts a proxy model between the dialog and its file system model; the proxy rewrites the
 * displayed text of those three columns and passes everything else through. Prepare then widens
 * the columns and the dialog to fit.
 */
#include "platform/filedialog/ProgramFileDialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace {

// The columns of QFileSystemModel.
enum Column { SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

// The names Qt gives what is not a file (a file is named by its type's description), in the context
// where Qt's translations keep them.
QString TypeTextOfNonFile(const QFileInfo& info)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("QFileDialog", text); };
    // The order matters: a root is a folder too, and a link to a folder counts as a folder, so
    // "Shortcut" is left for links that lead nowhere.
    if (info.isRoot())
        return tr("Drive");
    if (info.isDir())
        return tr("Folder");
    if (info.isSymLink())
        return tr("Shortcut");
    return tr("Unknown");
}

class ProgramLocaleFiles : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < SizeColumn || index.column() > DateColumn)
            return QIdentityProxyModel::data(index, role);
        // fileInfo knows only the source model's indexes, hence the mapping.
        const QFileInfo info = files->fileInfo(mapToSource(index));
        const QLocale language;  // the operator's, made the default at start-up
        switch (index.column()) {
        // In English, 1536 bytes read "1.50 KiB"; folders stay blank.
        case SizeColumn: return info.isFile() ? language.formattedDataSize(info.size()) : QString();
        case TypeColumn: return info.isFile() ? QIdentityProxyModel::data(index, role) : TypeTextOfNonFile(info);
        default: return language.toString(info.lastModified(), QLocale::ShortFormat);
        }
    }
};

} // namespace

void ProgramFileDialog::Prepare(QFileDialog& dialog)
{
    // Comes first, because a native dialog has neither a use for the proxy nor the tree view
    // looked up below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog is the proxy's parent and deletes it.
    dialog.setProxyModel(new ProgramLocaleFiles(&dialog));
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        for (int column = SizeColumn; column < details->header()->count(); ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        // Takes the larger value in each direction: a hint of 600 by 500 gives 760 by 500.
        dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 440)));
    }
}
