#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvane {

// What a pass that only measures still needs of each memory field (by field number). The
// measuring side narrows it from its threads while loads read records on theirs; a load that
// sees a change late only reads more than it had to.
class MeasuredFields {
public:
    // What the pass measures of a field's values: the texts its integers print as, those of
    // its floating-point numbers in the general form, or its text as loaded; None: nothing
    // a load can tell from the stored bytes.
    enum class TextForm : std::uint8_t { None, Integer, General, Stored };

    explicit MeasuredFields(std::size_t fieldCount) : fields_(fieldCount) {}

    std::size_t size() const { return fields_.size(); }

    // A settled field is no longer needed: it is left empty.
    void settle(std::size_t field) { fields_.at(field).settled.store(true, std::memory_order_relaxed); }
    bool settled(std::size_t field) const {
        return field < fields_.size() && fields_[field].settled.load(std::memory_order_relaxed);
    }

    // Of a field measured in a form (set before the pass), a value whose stored bytes cannot
    // give a longer text than the longest met so far is left empty.
    void setTextForm(std::size_t field, TextForm form) { fields_.at(field).form = form; }
    TextForm textForm(std::size_t field) const {
        return field < fields_.size() ? fields_[field].form : TextForm::None;
    }
    void raiseLongest(std::size_t field, std::size_t length) {
        std::atomic<std::size_t>& longest = fields_.at(field).longest;
        std::size_t known = longest.load(std::memory_order_relaxed);
        while (known < length && !longest.compare_exchange_weak(known, length, std::memory_order_relaxed)) {
        }
    }
    std::size_t longest(std::size_t field) const {
        return field < fields_.size() ? fields_[field].longest.load(std::memory_order_relaxed) : 0;
    }

private:
    struct Field {
        std::atomic<bool> settled{false};
        TextForm form = TextForm::None;
        std::atomic<std::size_t> longest{0};
    };
    std::vector<Field> fields_;
};

}  // namespace korvane
