/*
 * Turns a layout text with five "@" fields into a template: pane count, grid size, row stretches,
 * column stretches and placements joined by "->". A wrong structure yields no template, while an
 * unreadable number becomes 0 and then has to pass the range checks.
 */
#include "ViewModelTemplate.h"

#include <QStringList>

namespace {

int Number(const QString& text) { return text.trimmed().toInt(nullptr, 10); }

bool Numbers(const QString& field, int needed, QVector<int>* out)
{
    const QStringList parts = field.split(QLatin1Char(','));
    // Extra numbers are ignored: "1,2,3" with two needed gives 1 and 2, while "1" fails.
    if (parts.size() < needed)
        return false;
    out->clear();
    for (int i = 0; i < needed; ++i)
        out->append(Number(parts[i]));
    return true;
}

} // namespace

bool ViewModelTemplate::HasFiveFields(const QString& text) { return text.split(QLatin1Char('@')).size() == 5; }

QString ViewModelTemplate::Caption(const QString& text) { return text.section(QLatin1Char('@'), 0, 0); }

std::optional<ViewModelTemplate> ViewModelTemplate::Parse(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char('@'));
    if (fields.size() != 5)
        return std::nullopt;
    ViewModelTemplate t;
    // Clamped rather than rejected, unlike the placement list, which fails when it has more than
    // MaxPanes entries.
    t.paneCount = qBound(0, Number(fields[0]), MaxPanes);
    QVector<int> grid;
    if (!Numbers(fields[1], 2, &grid) || grid[0] < 0 || grid[1] < 0)
        return std::nullopt;
    t.rows = grid[0];
    t.columns = grid[1];
    if (!Numbers(fields[2], t.rows, &t.rowStretch) || !Numbers(fields[3], t.columns, &t.columnStretch))
        return std::nullopt;
    const QStringList placements = fields[4].split(QStringLiteral("->"));
    if (placements.size() > MaxPanes)
        return std::nullopt;
    for (const QString& text : placements) {
        QVector<int> p;
        if (!Numbers(text, 4, &p) || p[0] < 0 || p[1] < 0 || p[2] < 1 || p[3] < 1)
            return std::nullopt;
        t.placements.append({p[0], p[1], p[2], p[3]});
    }
    return t;
}
