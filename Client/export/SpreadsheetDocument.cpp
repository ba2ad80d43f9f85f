/*
 * Builds the text of a workbook in memory from fixed head and tail text with the creation time,
 * sheet name, title, column names and rows filled in between. AddRow escapes and encodes its cells
 * at once and collects them in one buffer; ToUtf8 later sets that buffer between the header row
 * and the tail. ToUtf8 changes no member, so it can be called again, also after further rows.
 */
#include "SpreadsheetDocument.h"

#include <QLocale>

#include <algorithm>

namespace {

// Entries up to and including the opening of the worksheet's table; the fill-ins follow.
const char kHeadUpToCreated[] =
    "<?xml version=\"1.0\"?>\n"
    "<?mso-application progid=\"Excel.Sheet\"?>\n"
    "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
    " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
    " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
    " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
    " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n"
    " <DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\n"
    "  <LastAuthor>CORVANE</LastAuthor>\n"
    "  <Created>";

// Ends inside the opening quote of the worksheet's name, so an escaped attribute value and the
// closing quote have to follow. The style IDs s64 and s91 defined here are used by the title cell
// and by kCellStart; rename them in both places.
const char kHeadAfterCreated[] =
    "</Created>\n"
    "  <Version>11.6360</Version>\n"
    " </DocumentProperties>\n"
    " <OfficeDocumentSettings xmlns=\"urn:schemas-microsoft-com:office:office\">\n"
    "  <AllowPNG/>\n"
    " </OfficeDocumentSettings>\n"
    " <ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">\n"
    "  <WindowHeight>9795</WindowHeight>\n"
    "  <WindowWidth>21435</WindowWidth>\n"
    "  <WindowTopX>120</WindowTopX>\n"
    "  <WindowTopY>75</WindowTopY>\n"
    "  <WindowTopY>75</WindowTopY>\n"
    "  <ProtectWindows>False</ProtectWindows>\n"
    " </ExcelWorkbook>\n"
    " <Styles>\n"
    "  <Style ss:ID=\"Default\" ss:Name=\"Normal\">\n"
    "   <Alignment ss:Vertical=\"Center\"/>\n"
    "   <Borders/>\n"
    "   <Font ss:FontName=\"宋体\" x:CharSet=\"134\" ss:Size=\"11\" ss:Color=\"#000000\"/>\n"
    "   <Interior/>\n"
    "   <NumberFormat/>\n"
    "   <Protection/>\n"
    "  </Style>\n"
    "  <Style ss:ID=\"s64\">\n"
    "   <Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Center\"/>\n"
    "   <Font ss:FontName=\"宋体\" x:CharSet=\"134\" ss:Size=\"14\" ss:Color=\"#000000\" ss:Bold=\"1\"/>\n"
    "  </Style>\n"
    "  <Style ss:ID=\"s91\">\n"
    "  <Borders>\n"
    "   <Border ss:Position=\"Bottom\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>\n"
    "   <Border ss:Position=\"Left\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>\n"
    "   <Border ss:Position=\"Right\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>\n"
    "   <Border ss:Position=\"Top\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>\n"
    "  </Borders>\n"
    " </Style>\n"
    " </Styles>\n"
    " <Worksheet ss:Name=\"";

// Closes the table, worksheet and workbook that the head and ToUtf8 opened, so nothing may be
// appended after it.
const char kTail[] =
    "  </Table>\n"
    "  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\n"
    "   <PageSetup>\n"
    "    <Header x:Margin=\"0.3\"/>\n"
    "    <Footer x:Margin=\"0.3\"/>\n"
    "    <PageMargins x:Bottom=\"0.75\" x:Left=\"0.7\" x:Right=\"0.7\" x:Top=\"0.75\"/>\n"
    "   </PageSetup>\n"
    "   <Unsynced/>\n"
    "   <Selected/>\n"
    "   <ProtectObjects>False</ProtectObjects>\n"
    "   <ProtectScenarios>False</ProtectScenarios>\n"
    "  </WorksheetOptions>\n"
    " </Worksheet>\n"
    "</Workbook>\n";

const char kRowStart[] = "   <Row ss:AutoFitHeight=\"0\">\n";
const char kRowEnd[] = "   </Row>\n";
// The String type keeps a text such as "0012" from being taken for a number and losing its zeros.
const char kCellStart[] = "    <Cell ss:StyleID=\"s91\"><Data ss:Type=\"String\">";
const char kCellEnd[] = "</Data></Cell>\n";

// Takes a whole code point, but XmlCharacters passes single UTF-16 units, so the range from
// 0x10000 is not reached from there; pairs are accepted before this test.
bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The text without the characters XML 1.0 does not allow; a surrogate pair stays whole.
QString XmlCharacters(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid pair stands for U+10000 to U+10FFFF, which XML allows throughout, so it needs no
        // range test. A high surrogate at the very end fails the bounds test and is then dropped
        // as unpaired.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.append(c);
            kept.append(text.at(++i));
        } else if (!c.isSurrogate() && IsXmlChar(c.unicode())) {
            kept.append(c);
        }
    }
    return kept;
}

void AppendCell(QByteArray& out, const QString& text) {
    out.append(kCellStart);
    out.append(SpreadsheetDocument::Escape(text).toUtf8());
    out.append(kCellEnd);
}

}  // namespace

SpreadsheetDocument::SpreadsheetDocument(const QString& sheetName, const QString& title,
                                         const QStringList& columnNames, int expectedRows,
                                         const QDateTime& created)
    : m_strSheetName(sheetName),
      m_strTitle(title),
      m_listColumnName(columnNames),
      m_nExpectedRows(std::max(expectedRows, 0)),
      m_dtCreated(created) {}

// The row counter has to grow with each row written, as ToUtf8 derives the declared row count from
// it.
void SpreadsheetDocument::AddRow(const QStringList& cells) {
    m_rows.append(kRowStart);
    for (const QString& cell : cells)
        AppendCell(m_rows, cell);
    m_rows.append(kRowEnd);
    ++m_nRows;
}

// The 2 added to the declared rows stands for the title and header rows: 10 expected and 3 added
// declare 12, while 10 expected and 12 added declare 14.
QByteArray SpreadsheetDocument::ToUtf8() const {
    const int columns = static_cast<int>(m_listColumnName.size());
    // A table that declares fewer rows than it holds is refused by spreadsheet programs.
    const int declaredRows = std::max(m_nExpectedRows, m_nRows) + 2;
    QByteArray out;
    out.reserve(4096 + m_rows.size());
    out.append(kHeadUpToCreated);
    // The C locale keeps the digits ASCII whatever the user's language, so toLatin1 loses nothing.
    out.append(QLocale::c().toString(m_dtCreated, QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1());
    out.append(kHeadAfterCreated);
    out.append(Escape(SheetName(m_strSheetName), true).toUtf8());
    out.append("\">\n");
    out.append("  <Table ss:ExpandedColumnCount=\"" + QByteArray::number(columns) + "\" ss:ExpandedRowCount=\"" +
               QByteArray::number(declaredRows) + "\" x:FullColumns=\"1\"\n");
    out.append("   x:FullRows=\"1\" ss:DefaultColumnWidth=\"54\" ss:DefaultRowHeight=\"18\">\n");
    out.append("   <Row ss:AutoFitHeight=\"0\" ss:Height=\"26.25\">\n");
    // MergeAcross counts the cells joined to the first one, so 4 columns give 3; the lower bound
    // keeps an empty column list from giving -1.
    out.append("    <Cell ss:MergeAcross=\"" + QByteArray::number(std::max(columns - 1, 0)) +
               "\" ss:StyleID=\"s64\"><Data ss:Type=\"String\">");
    out.append(Escape(m_strTitle).toUtf8());
    out.append("</Data></Cell>\n");
    out.append("   </Row>");  // the header row follows on the same line
    out.append(kRowStart);
    for (const QString& name : m_listColumnName)
        AppendCell(out, name);
    out.append(kRowEnd);
    // These bytes are already escaped; a second pass through Escape would turn each entity's
    // ampersand into another entity.
    out.append(m_rows);
    out.append(kTail);
    return out;
}

QString SpreadsheetDocument::Escape(const QString& text, bool attribute) {
    const QString kept = XmlCharacters(text);
    QString escaped;
    escaped.reserve(kept.size() + 16);
    // One pass over the characters never looks at its own output, so an inserted ampersand is not
    // escaped again. The halves of a surrogate pair both take the default branch and stay next to
    // each other.
    for (const QChar c : kept) {
        switch (c.unicode()) {
        case '&': escaped += QLatin1String("&amp;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        case '"':
            if (attribute) {
                escaped += QLatin1String("&quot;");
                break;
            }
            Q_FALLTHROUGH();
        default: escaped += c;
        }
    }
    return escaped;
}

QString SpreadsheetDocument::SheetName(const QString& title) {
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    QString name;
    for (const QChar c : XmlCharacters(title)) {
        if (!forbidden.contains(c))
            name += c;
    }
    // The limit counts UTF-16 units. If the 31st unit, at index 30, is the first half of a pair,
    // cutting at 31 would leave it alone, so the name is cut to 30 instead.
    if (name.size() > 31)
        name.truncate(name.at(30).isHighSurrogate() ? 30 : 31);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}
