#include "viewer/viewer_messages.h"

#include <QLocale>

namespace korvane::viewer::messages {

QString unsupportedTableText(const QString& tablePath) {
    return tablePath + QStringLiteral("\n\n") + QLatin1String(unsupportedDatabaseFile);
}

QString longReportText(int pages) {
    return QStringLiteral("The report has %L1 pages. Print them all?").arg(pages);
}

QString rowScopeText(std::size_t rows, bool selected) {
    const QString noun = rows == 1 ? QStringLiteral("row") : QStringLiteral("rows");
    return selected ? QStringLiteral("%L1 selected %2").arg(rows).arg(noun)
                    : QStringLiteral("all %L1 %2").arg(rows).arg(noun);
}

QString exportWrittenText(const QString& scope, const QString& fileName) {
    return QStringLiteral("%1 written to %2").arg(scope, fileName);
}

QString copiedToClipboardText(const QString& scope) { return QStringLiteral("%1 copied to the clipboard").arg(scope); }

QString exportFailedText(const QString& fileName) {
    return QStringLiteral("Nothing was written to %1; the exception log tells why").arg(fileName);
}

QString copiedCellsText(std::size_t rows, std::size_t columns) {
    return QStringLiteral("%L1 %2 of %L3 %4 copied to the clipboard")
        .arg(rows)
        .arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
        .arg(columns)
        .arg(columns == 1 ? QStringLiteral("column") : QStringLiteral("columns"));
}

QString tooManyCellsText(std::size_t cells, std::size_t most) {
    return QStringLiteral("The selection holds %L1 cells; at most %L2 are copied at once. Nothing was copied.")
        .arg(cells)
        .arg(most);
}

QString foundText(std::size_t record, bool wrapped) {
    return QStringLiteral("Found in record %L1").arg(record) + (wrapped ? QStringLiteral(" (searched from the other end again)") : QString());
}

QString recordNotShownText(std::size_t record) {
    return QStringLiteral("Record %L1 is not among the rows shown").arg(record);
}

QString tableCountText(qsizetype count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" table") : QStringLiteral(" tables"));
}

QString groupedNumber(qulonglong value) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value);
}

QString rowStatusText(qulonglong row, qulonglong shown, qulonglong total, bool filtered) {
    if (!filtered) {
        return row > 0 ? QStringLiteral("Row %1 of %2").arg(groupedNumber(row), groupedNumber(total))
                       : QStringLiteral("%1 records").arg(groupedNumber(total));
    }
    const QString count = QStringLiteral("%1 of %2 shown").arg(groupedNumber(shown), groupedNumber(total));
    return row > 0 ? QStringLiteral("Row %1 \u00B7 %2").arg(groupedNumber(row), count) : count;
}

QString tableKindText(const QString& level) { return level.isEmpty() ? QString() : level + QStringLiteral(" table"); }

QString codePageStatusText(int codePage) { return QStringLiteral("Code page %1").arg(codePage); }

QString loggedClassName(const QString& className) {
    for (const LoggedClassName& entry : loggedClassNames) {
        if (className == QLatin1String(entry.className)) return QLatin1String(entry.loggedAs);
    }
    return className;
}

}  // namespace korvane::viewer::messages
