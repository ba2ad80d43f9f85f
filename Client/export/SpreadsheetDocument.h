#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// One export file: the XML Spreadsheet 2003 text of a workbook with one worksheet — a title row
// merged across all columns, a header row, one row per record, every cell a string. Spreadsheet
// programs open it under the extension ".xls". The text is UTF-8 without a byte-order mark, with a
// line feed after every entry but the title row's end, so the files of two exports compare byte
// for byte when their inputs and creation times do.
class SpreadsheetDocument {
public:
    // expectedRows: the rows the caller expects (the page's total); the table declares at least
    // that many, and more when more rows were added.
    SpreadsheetDocument(const QString& sheetName, const QString& title, const QStringList& columnNames,
                        int expectedRows, const QDateTime& created);

    // One data row; a row with fewer cells than columns is written with fewer cells.
    void AddRow(const QStringList& cells);
    int RowCount() const { return m_nRows; }

    // The whole file.
    QByteArray ToUtf8() const;

    // Text as XML 1.0 character data: characters that XML 1.0 does not allow (control characters
    // other than tab, line feed and carriage return, unpaired surrogates, U+FFFE, U+FFFF) are
    // dropped; "&", "<" and ">" are escaped, and in an attribute value the double quote too.
    static QString Escape(const QString& text, bool attribute = false);
    // A worksheet name spreadsheet programs accept: the title without the characters
    // : \ / ? * [ ] and those XML does not allow, at most 31 characters; "Sheet1" when nothing is left.
    static QString SheetName(const QString& title);

private:
    QString m_strSheetName;
    QString m_strTitle;
    QStringList m_listColumnName;
    int m_nExpectedRows;
    QDateTime m_dtCreated;
    QByteArray m_rows;
    int m_nRows = 0;
};
