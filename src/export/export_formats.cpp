#include "export/export_formats.h"

#include <algorithm>

#include "export/csv_writer.h"
#include "export/excel/excel_writer.h"
#include "export/export_settings.h"
#include "export/html_writer.h"
#include "export/pgsql_writer.h"
#include "export/sqlite_writer.h"
#include "export/table_writer.h"
#include "export/text_writer.h"
#include "export/xlsx_writer.h"
#include "export/xml_writer.h"

namespace korvane {
namespace {

void writeHtml(const CellsJob& job) { writeHtmlFile(job.cells, job.target); }

void writeText(const CellsJob& job) { writeTextFile(job.cells, job.target, job.settings.text); }

void writeExcel(const CellsJob& job) { writeExcelFile(job.cells, job.target, job.warn); }

void writeXml(const CellsJob& job) { writeXmlFile(job.cells, job.target); }

std::unique_ptr<TableWriter> makeCsv(WriterOptions options) {
    return std::make_unique<CsvTableWriter>(std::move(options));
}

std::unique_ptr<TableWriter> makeXlsx(WriterOptions options) {
    return std::make_unique<XlsxTableWriter>(std::move(options));
}

std::unique_ptr<TableWriter> makeSqlite(WriterOptions options) {
    return std::make_unique<SqliteTableWriter>(std::move(options));
}

std::unique_ptr<TableWriter> makePgsql(WriterOptions options) {
    return std::make_unique<PgsqlTableWriter>(std::move(options));
}

constexpr ExportFormatInfo kFormats[] = {
    {"html", ".html", "html", "HT&ML File...", "HTML (*.html)", 3, "actSendToHTML", "actSend2HTML",
     FormatKind::Display, ExportFormat::Html, writeHtml, nullptr},
    {"text", ".txt", "txt", "&Text File...", "Text (*.txt)", 4, "actSendToText", "actSend2Text", FormatKind::Display,
     ExportFormat::Text, writeText, nullptr},
    {"excel", ".xls", "xls", "&Excel File...", "Excel (*.xls)", 2, "actSendToExcel", "actSend2Excel",
     FormatKind::Display, ExportFormat::Excel, writeExcel, nullptr},
    {"xml", ".xml", "xml", "&XML File...", "Extensible Markup Language (*.xml)", 5, "acSendToXML", "actSend2XML",
     FormatKind::Display, ExportFormat::Xml, writeXml, nullptr},
    {"csv", ".csv", "csv", "C&SV File...", "Comma Separated Values (*.csv)", 7, "actSendToCSV", "", FormatKind::Data,
     ExportFormat::Csv, nullptr, makeCsv},
    {"xlsx", ".xlsx", "xlsx", "Excel &Workbook...", "Excel Workbook (*.xlsx)", 8, "actSendToXlsx", "",
     FormatKind::Data, ExportFormat::Xlsx, nullptr, makeXlsx},
    {"sqlite", ".sqlite", "sqlite", "S&QLite File...", "SQLite Database (*.sqlite)", 9, "actSendToSQLite", "",
     FormatKind::Data, ExportFormat::Sqlite, nullptr, makeSqlite},
    {"pgsql", ".sql", "sql", "&PostgreSQL Script...", "PostgreSQL Script (*.sql)", 10, "actSendToPgsql", "",
     FormatKind::Data, ExportFormat::Pgsql, nullptr, makePgsql},
};

// A display format writes cells, a data format takes batches: each row has the one its kind needs.
constexpr bool rowsWriteByTheirKind() {
    for (const ExportFormatInfo& row : kFormats)
        if ((row.kind == FormatKind::Display) != (row.writeCells != nullptr && row.makeWriter == nullptr)) return false;
    return true;
}
static_assert(rowsWriteByTheirKind(), "an export format's writer does not match its kind");

// A copied row that was not changed throughout would shadow the one it came from.
constexpr bool rowsDistinct() {
    for (std::size_t i = 0; i < std::size(kFormats); ++i)
        for (std::size_t j = i + 1; j < std::size(kFormats); ++j)
            if (kFormats[i].name == kFormats[j].name || kFormats[i].format == kFormats[j].format ||
                kFormats[i].saveFilterPosition == kFormats[j].saveFilterPosition ||
                kFormats[i].gridActionName == kFormats[j].gridActionName)
                return false;
    return true;
}
static_assert(rowsDistinct(), "two export formats share a name, a filter position or an action");

}  // namespace

std::span<const ExportFormatInfo> exportFormats() { return kFormats; }

const ExportFormatInfo* findExportFormat(std::string_view name) {
    const auto found = std::ranges::find(kFormats, name, &ExportFormatInfo::name);
    return found == std::end(kFormats) ? nullptr : &*found;
}

std::string exportFormatNames() {
    std::string names;
    for (const ExportFormatInfo& format : kFormats) {
        if (!names.empty()) names += ", ";
        names += format.name;
    }
    return names;
}

const ExportFormatInfo& exportFormatInfo(ExportFormat format) {
    return *std::ranges::find(kFormats, format, &ExportFormatInfo::format);
}

}  // namespace korvane
