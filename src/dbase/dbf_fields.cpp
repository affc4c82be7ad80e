#include "dbase/dbf_fields.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr std::uint8_t kStringLetter91 = 0x91;

TFieldType numericFieldType(int length, int decimals) {
    if (decimals != 0) return ftFloat;
    if (length <= 4) return ftSmallint;
    if (length <= 9) return ftInteger;
    return ftLargeint;
}

TFieldType typeOfLetter(std::uint8_t letter, int length, int decimals, TableVersion version) {
    switch (letter) {
        case 'C':
        case kStringLetter91: return ftString;
        case 'N':
        case 'F': return numericFieldType(length, decimals);
        case 'D': return ftDate;
        case 'L': return ftBoolean;
        case 'M': return ftMemo;
        case 'B': return version == verFoxPro ? ftFloat : ftBlob;
        case 'G': return ftDBaseOle;
        case 'I': return ftInteger;
        case '+': return version == verDBase7 ? ftAutoInc : ftUnknown;
        case 'O': return ftFloat;
        case '@':
        case 'T': return ftDateTime;
        case 'Y': return ftBCD;
        case '0': return ftBytes;
        default: return ftUnknown;
    }
}

void applySizeAndPrecision(TDbfFieldDef& def, std::uint8_t letter, TableVersion version) {
    const bool foxPro = version == verFoxPro;
    switch (letter) {
        case 'C':
            def.Size = std::clamp(def.Size, 0, foxPro ? 65535 : 255);
            def.Precision = 0;
            break;
        case 'N':
        case 'F':
            def.Size = std::clamp(def.Size, 1, 20);
            def.Precision = std::max(0, std::min(def.Precision, def.Size - 2));
            break;
        case 'D':
        case '@':
        case 'O':
            def.Size = 8;
            def.Precision = 0;
            break;
        case 'L':
            def.Size = 1;
            def.Precision = 0;
            break;
        case 'I':
        case '+':
            def.Size = 4;
            def.Precision = 0;
            break;
        case 'M':
        case 'G':
            def.Size = foxPro && (def.Size == 4 || def.Size == 10) ? def.Size : (foxPro ? 4 : 10);
            def.Precision = 0;
            break;
        case 'B':
            if (!foxPro) {
                def.Size = 10;
                def.Precision = 0;
            }
            break;
        case 'T':
            def.Size = foxPro ? 8 : 14;
            def.Precision = 0;
            break;
        case 'Y':
            def.Size = 8;
            def.Precision = 4;
            break;
        default:  // 0x91 and '0' keep what was read
            break;
    }
}

}  // namespace

bool TDbfFieldDef::HasBinaryBlockNumber() const {
    return (NativeFieldType == 'M' || NativeFieldType == 'G') && Size == 4;
}

std::int32_t TDbfFieldDef::DecodedLength(TableVersion version) const {
    switch (NativeFieldType) {
        case 'I':
        case '+': return 4;
        case 'O':
        case '@':
        case 'T':
        case 'Y': return 8;
        case 'B': return version == verFoxPro ? 8 : Size;
        case 'M':
        case 'G': return HasBinaryBlockNumber() ? 4 : Size;
        default: return Size;
    }
}

void applyFieldTypeLetter(TDbfFieldDef& def, std::uint8_t letter, int length, int decimals,
                          TableVersion version) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<std::uint8_t>(letter - 'a' + 'A');
    def.NativeFieldType = static_cast<char>(letter);
    def.FieldType = typeOfLetter(letter, length, decimals, version);
    if (def.FieldType != ftUnknown) applySizeAndPrecision(def, letter, version);
}

}  // namespace korvane
