#pragma once
#include <QDialog>
#include <QStringList>

// The plain list dialog behind both list calls: a caption line, a column-headed list that stays
// empty (no maintenance or access-control data exists on this platform) and a close button.
class QuillonListDialog : public QDialog
{
public:
    QuillonListDialog(const QString& objectName, const QString& title, const QString& caption,
                      const QStringList& columns, const QString& emptyText, const QString& closeText);
};
