#include "viewer/ansi_text.h"

#include <algorithm>
#include <memory>
#include <string>

#include <unicode/ucnv.h>

#include <QFile>

#include "common/host_codepage.h"
#include "encoding/code_page_text.h"

namespace korvane::viewer {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr openHostAnsiConverter() {
    UErrorCode status = U_ZERO_ERROR;
    const std::string name = "windows-" + std::to_string(hostAnsiCodePage());
    ConverterPtr converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status)) return nullptr;
    return converter;
}

}  // namespace

QString fromHostAnsi(std::string_view text) {
    if (text.empty()) return {};
    // Every ANSI code page keeps ASCII as it is; a filter over millions of cells would
    // otherwise open a converter per cell.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
    ConverterPtr converter = openHostAnsiConverter();
    if (!converter) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    std::u16string unicode(text.size() * 2 + 2, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter.get(), unicode.data(), static_cast<int32_t>(unicode.size()),
                                         text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return QString(reinterpret_cast<const QChar*>(unicode.data()), length);
}

std::string toHostAnsi(const QString& text) {
    if (text.isEmpty()) return {};
    ConverterPtr converter = openHostAnsiConverter();
    if (!converter) return text.toLatin1().toStdString();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    status = U_ZERO_ERROR;
    std::string bytes(static_cast<std::size_t>(text.size()) * 4 + 4, '\0');
    const int32_t length = ucnv_fromUChars(converter.get(), bytes.data(), static_cast<int32_t>(bytes.size()),
                                           reinterpret_cast<const UChar*>(text.utf16()),
                                           static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return text.toLatin1().toStdString();
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

QString fromTableText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString fromCodePage(std::string_view text, const CodePageText& codePage) {
    std::string utf8;
    codePage.appendUtf8(text, utf8);
    return fromTableText(utf8);
}

QString fromFileSystem(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

}  // namespace korvane::viewer
