#pragma once

// Fixture tables copied into a test's directory under new names, whole or damaged.

#include <fstream>
#include <string>

#include "../../fuzz/support/fuzz_input.h"
#include "robustness/damage_plan.h"

namespace korvane::robustness {

inline std::string fixtureBytes(const std::string& relative) {
    return fuzz::readWholeFile(std::string(KORVANE_TEST_DATA) + "/" + relative);
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The fixture under a new name, with one damage applied (or none).
inline void copyFixture(const std::string& relative, const std::string& target, const Damage* damage = nullptr) {
    const std::string bytes = fixtureBytes(relative);
    writeBytes(target, damage ? applyDamage(bytes, *damage) : bytes);
}

inline Damage setByte(std::int64_t at, std::uint8_t value) { return {"", Damage::Kind::Set, at, value, {}}; }
inline Damage cutTo(std::int64_t length) { return {"", Damage::Kind::Truncate, length, 0, {}}; }

}  // namespace korvane::robustness
