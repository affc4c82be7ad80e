#pragma once

// Damaged copies of real tables: for each file of a table (the table itself, its memo or
// blob file, its index) a list of truncations at many lengths and single-byte changes at the
// places a reader trusts: headers, field descriptors, page headers, blob leaders, memo
// blocks. The plans know where those places lie from the formats' own layouts, written here
// independently of the readers.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korvane::test {

// One change to one file of a table.
struct Damage {
    enum class Kind { Truncate, Xor, Set };
    std::string file;  // the role of the file: "table", "memo", "index", "blob"
    Kind kind = Kind::Truncate;
    std::int64_t at = 0;       // truncation length, or offset of the byte changed
    std::uint8_t value = 0;    // xor mask or new value
    std::string what;          // what the byte is, for the failure message

    std::string describe() const {
        switch (kind) {
            case Kind::Truncate: return file + " cut to " + std::to_string(at) + " bytes";
            case Kind::Xor: return file + " byte " + std::to_string(at) + " (" + what + ") xor " + std::to_string(value);
            case Kind::Set: return file + " byte " + std::to_string(at) + " (" + what + ") set to " + std::to_string(value);
        }
        return {};
    }
};

// The files of one table by role, as bytes.
using TableFiles = std::map<std::string, std::string>;

// The bytes with the damage done (a truncation past the end changes nothing).
std::string applyDamage(std::string bytes, const Damage& d);

// Damages of a single file copied on its own: one byte set to a value, or the file cut short.
Damage setByte(std::int64_t at, std::uint8_t value);
Damage cutTo(std::int64_t length);

// A fixture of tests/data copied to target with one damage done.
void copyDamagedTestData(const std::string& relative, const std::string& target, const Damage& damage);

// The damages planned for a table's files. dBase: roles "table" (.dbf), "memo" (.dbt/.fpt),
// "index" (.mdx).
std::vector<Damage> dbaseDamages(const TableFiles& files);
// Paradox: roles "table" (.db) and "blob" (.mb).
std::vector<Damage> paradoxDamages(const TableFiles& files);

}  // namespace korvane::test
