#include "viewer/cell_search.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "loading/memory_table.h"
#include "viewer/column_texts.h"
#include "viewer/row_layout.h"

namespace korvane::viewer {

namespace {

// Rows read at a time: progress is told and a cancel is noticed between them.
constexpr std::size_t kSearchChunk = 16384;

// One stretch of rows searched in one direction: positions [first, last] walked from first,
// the row at edge looking only at columns [edgeFrom, edgeTo).
struct Stretch {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t edge = 0;
    std::size_t edgeFrom = 0;
    std::size_t edgeTo = 0;
    bool wrapped = false;
};

class Search {
public:
    Search(const MemoryTable& table, const SearchedRecords& records, const std::vector<int>& columns,
           const CellQuery& query, bool backward, BuildProgress& progress)
        : table_(table), records_(records), columns_(columns), query_(query), backward_(backward),
          progress_(progress) {}

    std::optional<CellHit> in(const Stretch& stretch) {
        const std::size_t rows = (backward_ ? stretch.first - stretch.last : stretch.last - stretch.first) + 1;
        for (std::size_t done = 0; done < rows; done += kSearchChunk) {
            if (progress_.cancelled) return std::nullopt;
            const std::size_t count = std::min(kSearchChunk, rows - done);
            const std::size_t low = backward_ ? stretch.first - done - (count - 1) : stretch.first + done;
            readHits(low, count);
            for (std::size_t step = 0; step < count; ++step) {
                const std::size_t position = backward_ ? low + count - 1 - step : low + step;
                std::size_t from = 0;
                std::size_t to = columns_.size();
                if (position == stretch.edge) {
                    from = stretch.edgeFrom;
                    to = stretch.edgeTo;
                }
                for (std::size_t k = from; k < to; ++k) {
                    const std::size_t column = backward_ ? from + (to - 1 - k) : k;
                    if (hits_[(position - low) * columns_.size() + column] != 0) {
                        return CellHit{position, column, stretch.wrapped};
                    }
                }
            }
            progress_.done += static_cast<std::int64_t>(count);
        }
        return std::nullopt;
    }

private:
    void readHits(std::size_t low, std::size_t count) {
        chunk_.resize(count);
        if (records_.records != nullptr) {
            std::copy_n(records_.records->begin() + static_cast<std::ptrdiff_t>(low), count, chunk_.begin());
        } else {
            std::iota(chunk_.begin(), chunk_.end(), static_cast<std::uint32_t>(low));
        }
        hits_.assign(count * columns_.size(), 0);
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            forEachColumnText(table_, columns_[c], chunk_, [&](std::size_t at, const QString& text) {
                if (query_.matches(text)) hits_[at * columns_.size() + c] = 1;
            });
        }
    }

    const MemoryTable& table_;
    const SearchedRecords& records_;
    const std::vector<int>& columns_;
    const CellQuery& query_;
    bool backward_;
    BuildProgress& progress_;
    std::vector<std::uint32_t> chunk_;
    std::vector<char> hits_;
};

}  // namespace

bool CellQuery::matches(const QString& cell) const {
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return wholeValue ? cell.compare(text, sensitivity) == 0 : cell.contains(text, sensitivity);
}

std::optional<CellHit> findCell(const MemoryTable& table, const SearchedRecords& records,
                                const std::vector<int>& columns, const CellQuery& query, const SearchStart& start,
                                bool backward, BuildProgress& progress) {
    const std::size_t count = records.records != nullptr ? records.records->size() : records.count;
    if (count == 0 || columns.empty() || query.text.isEmpty() || !table.active()) return std::nullopt;
    const std::size_t p = std::min(start.position, count - 1);
    const std::size_t before = std::min(start.before, columns.size());
    const std::size_t after = std::clamp(start.after, before, columns.size());
    progress.total = static_cast<std::int64_t>(count + 1);
    Search search(table, records, columns, query, backward, progress);
    // The start's own row is looked at twice: its cells beyond the start first, the others
    // once the search has come round to it again.
    const Stretch stretches[2] = {
        backward ? Stretch{p, 0, p, 0, before, false} : Stretch{p, count - 1, p, after, columns.size(), false},
        backward ? Stretch{count - 1, p, p, before, columns.size(), true} : Stretch{0, p, p, 0, after, true},
    };
    for (const Stretch& stretch : stretches) {
        if (std::optional<CellHit> hit = search.in(stretch)) return hit;
        if (progress.cancelled) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace korvane::viewer
