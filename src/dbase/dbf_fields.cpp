/*
 * Turns a descriptor's type letter, length and decimal count into the field type, size and
 * precision that decoding a value relies on. The type is chosen first, from the length and
 * decimals passed in; the size and precision are then adjusted in place, so def.size and
 * def.precision must already hold the values read from the header. decodedLength works from the
 * finished definition and must be asked after that. The table version takes part at each stage,
 * because letters such as B, M and W are treated differently under FoxPro.
 */
#include "dbase/dbf_fields.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr std::uint8_t kStringLetter91 = 0x91;

// The limits follow from how many digits fit the width: 4 characters reach 9999, within 16 bits,
// and 9 characters reach 999999999, within 32 bits. Ten could hold 9999999999, which needs 64
// bits. With any decimals the width no longer matters.
FieldType numericFieldType(int length, int decimals) {
    if (decimals != 0) return FieldType::Float;
    if (length <= 4) return FieldType::Smallint;
    if (length <= 9) return FieldType::Integer;
    return FieldType::Largeint;
}

FieldType typeOfLetter(std::uint8_t letter, int length, int decimals, TableVersion version) {
    switch (letter) {
        case 'C':
        case kStringLetter91: return FieldType::String;
        case 'N':
        case 'F': return numericFieldType(length, decimals);
        case 'D': return FieldType::Date;
        case 'L': return FieldType::Boolean;
        case 'M': return FieldType::Memo;
        case 'B': return version == TableVersion::FoxPro ? FieldType::Float : FieldType::Blob;
        case 'G': return FieldType::DBaseOle;
        case 'I': return FieldType::Integer;
        case '+': return version == TableVersion::DBase7 ? FieldType::AutoInc : FieldType::Unknown;
        case 'O': return FieldType::Float;
        case '@':
        case 'T': return FieldType::DateTime;
        case 'Y': return FieldType::BCD;
        case '0': return FieldType::Bytes;
        // Letters of the last FoxPro format only; elsewhere they stay unknown.
        case 'V': return version == TableVersion::FoxPro ? FieldType::String : FieldType::Unknown;
        case 'Q': return version == TableVersion::FoxPro ? FieldType::VarBytes : FieldType::Unknown;
        case 'W': return version == TableVersion::FoxPro ? FieldType::Blob : FieldType::Unknown;
        default: return FieldType::Unknown;
    }
}

void applySizeAndPrecision(DbfFieldDef& def, std::uint8_t letter, TableVersion version) {
    const bool foxPro = version == TableVersion::FoxPro;
    switch (letter) {
        case 'C':
            // A length of 300 stays 300 under FoxPro and becomes 255 in other versions. Only the
            // decoded size is cut; storedLength is left alone.
            def.size = std::clamp(def.size, 0, foxPro ? 65535 : 255);
            def.precision = 0;
            break;
        case 'N':
        case 'F':
            // The whole width is read: a wide field keeps its digits right-aligned, past its
            // first 20 bytes, and one of no width holds no value.
            def.size = std::max(def.size, 0);
            // Two characters of the width are kept back from the decimals. Width 10 with 9
            // decimals gives precision 8; width 1 gives -1 in the inner min, which the outer max
            // lifts to 0.
            def.precision = std::max(0, std::min(def.precision, def.size - 2));
            break;
        case 'D':
        case '@':
        case 'O':
            def.size = 8;
            def.precision = 0;
            break;
        case 'L':
            def.size = 1;
            def.precision = 0;
            break;
        case 'I':
        case '+':
            def.size = 4;
            def.precision = 0;
            break;
        case 'M':
        case 'G':
            // FoxPro keeps a width of 4 or 10 and turns any other into 4; other versions end up
            // with 10. Size 4 is what hasBinaryBlockNumber tests, so this choice also decides how
            // the block number is read.
            def.size = foxPro && (def.size == 4 || def.size == 10) ? def.size : (foxPro ? 4 : 10);
            def.precision = 0;
            break;
        case 'B':
            // Under FoxPro the letter is a Float whose size and precision stay as read;
            // decodedLength answers 8 for it whatever the size says.
            if (!foxPro) {
                def.size = 10;
                def.precision = 0;
            }
            break;
        case 'T':
            def.size = foxPro ? 8 : 14;
            def.precision = 0;
            break;
        case 'Y':
            def.size = 8;
            def.precision = 4;
            break;
        case 'V':
        case 'Q':
        case 'W': def.precision = 0; break;
        default:  // 0x91 and '0' keep what was read
            break;
    }
}

}  // namespace

std::int32_t DbfFieldDef::decodedLength(TableVersion version) const {
    switch (nativeFieldType) {
        case 'I':
        case '+': return 4;
        case 'O':
        case '@':
        case 'T':
        case 'Y': return 8;
        case 'B': return version == TableVersion::FoxPro ? 8 : size;
        case 'M':
        case 'G':
        case 'W': return hasBinaryBlockNumber() ? 4 : size;
        default: return size;
    }
}

void applyFieldTypeLetter(DbfFieldDef& def, std::uint8_t letter, int length, int decimals,
                          TableVersion version) {
    // Folding comes first because the switches here and the tests in DbfFieldDef compare with
    // capitals only. Bytes outside a to z, such as 0x91, '0', '+' and '@', pass unchanged.
    if (letter >= 'a' && letter <= 'z') letter = static_cast<std::uint8_t>(letter - 'a' + 'A');
    def.nativeFieldType = static_cast<char>(letter);
    def.fieldType = typeOfLetter(letter, length, decimals, version);
    // An unknown letter is still recorded in nativeFieldType, but size and precision keep the
    // values they came in with.
    if (def.fieldType != FieldType::Unknown) applySizeAndPrecision(def, letter, version);
}

}  // namespace korvane
