#pragma once
#include <QString>
#include <QVector>

#include <optional>

// One split template of the preview grid, as "ViewModel/m<k>" keeps it:
// "N@R,C@row stretches@column stretches@placement->placement->..." with a placement
// "row,column,row span,column span" for pane i. Numbers that are not numbers read as 0.
struct ViewModelTemplate {
    static constexpr int MaxPanes = 36;

    struct Placement {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
    };

    int paneCount = 0;  // the panes that take part in look-ups, at most MaxPanes
    int rows = 0;
    int columns = 0;
    QVector<int> rowStretch;     // exactly rows entries
    QVector<int> columnStretch;  // exactly columns entries
    QVector<Placement> placements;

    // Five fields is what the chooser lists; the first of them is its caption.
    static bool HasFiveFields(const QString& text);
    static QString Caption(const QString& text);
    // nullopt for a text that is not five fields, or whose lists are shorter than the grid, whose
    // placements have fewer than four numbers, negative places or empty spans, or place more than
    // MaxPanes panes: such a template lays out nothing.
    static std::optional<ViewModelTemplate> Parse(const QString& text);
};
