#include "viewer/table_info_text.h"

#include <algorithm>

#include <QString>

#include "encoding/codec_aliases.h"
#include "paradox/paradox_protection.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

std::string fieldTypeCaption(FieldType type) {
    switch (type) {
        case FieldType::Smallint: return "SmallInt";
        case FieldType::DBaseOle: return "dBaseOle";
        case FieldType::Largeint: return "LargeInt";
        default: return fieldTypeName(type);
    }
}

std::string paradoxLevelCaption(int tableLevel) {
    switch (tableLevel) {
        case 1: return "Paradox 3.0";
        case 2: return "Paradox 3.5";
        case 3: return "Paradox 4.0";
        case 4: return "Paradox 5.0 for Windows";
        case 5: return "Paradox 7.0";
        default: return {};
    }
}

bool paradoxTableProtected(int tableLevel, std::uint32_t protectionWord1, std::uint32_t protectionWord2) {
    return korvane::paradoxTableProtected(tableLevel, protectionWord1, protectionWord2);
}

std::string codePageCaption(const TableCodePage& codePage, int hostAnsiCodePage) {
    if (codePage.stated != 0) return std::to_string(codePage.stated);
    if (!codePage.detected) return messages::codePageNone;
    switch (codePage.guess.outcome) {
        case DetectionOutcome::Ascii: return messages::codePagePlainAscii;
        case DetectionOutcome::Likely: {
            const CodecAlias* alias = findCodecAliasByKind(codePage.guess.kind);
            const QString name = alias ? QString::fromUtf8(alias->name.data(), static_cast<qsizetype>(alias->name.size()))
                                       : QString();
            return QString::fromLatin1(messages::codePageDetected).arg(name).toStdString();
        }
        case DetectionOutcome::Unsure: break;
    }
    return QString::fromLatin1(messages::codePageNotDetected).arg(hostAnsiCodePage).toStdString();
}

std::string loadTimeText(std::int64_t elapsedMilliseconds) {
    const auto milliseconds = static_cast<qulonglong>(std::max<std::int64_t>(elapsedMilliseconds, 0));
    return (messages::groupedNumber(milliseconds) + QStringLiteral(" msec")).toStdString();
}

std::string dbaseFieldLengthText(char typeLetter, int storedLength, int decimals) {
    const bool decimalNumber = typeLetter == 'N' || typeLetter == 'F';
    std::string text = std::to_string(std::max(storedLength, 0));
    if (decimalNumber && decimals > 0) {
        text += '.';
        text += std::to_string(decimals);
    }
    return text;
}

int detailPageWidth(int windowWidth, int currentDetailWidth) {
    constexpr int minimumWindowWidth = 530;
    constexpr int listAreaWidth = 266;
    constexpr int widestDetail = 450;
    if (windowWidth < minimumWindowWidth) return currentDetailWidth;
    return std::min(widestDetail, windowWidth - listAreaWidth);
}

}  // namespace korvane::viewer
