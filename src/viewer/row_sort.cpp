// Sorting the grid's records. Each record's first key becomes one 64-bit number that orders
// as the value does (text: the first bytes of its collation key), so that the bulk of the
// work is sorting numbers, on every core. Only records whose numbers tie are compared again
// by their whole values: text through ranks of the distinct texts the tie holds, which costs
// one collation key per distinct text rather than one per comparison.
#include "viewer/row_sort.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <exception>
#include <mutex>
#include <numeric>
#include <queue>
#include <string_view>
#include <thread>
#include <unordered_map>

#include <unicode/ucol.h>
#include <unicode/uiter.h>
#include <unicode/uvernum.h>

#include <QLocale>

#include "export/column_reader.h"
#include "loading/memory_table.h"
#include "viewer/row_layout.h"

namespace korvane::viewer {

namespace {

// Records between two looks at progress and cancellation.
constexpr std::size_t kProgressStep = 65536;
// Comparisons made between two looks at the cancelled flag, so that the atomic shared between
// threads is not read on each of them.
constexpr std::uint32_t kComparisonsPerCheck = 1u << 16;
// The bytes of a collation key that a record's number holds.
constexpr int kPrefixBytes = 8;
// Flipping this bit makes signed numbers order correctly as unsigned ones: -1 becomes
// 0x7FFFFFFFFFFFFFFF and 0 becomes 0x8000000000000000, just above it.
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// Thrown by step() and checkNow() inside the worker threads; onEveryCore carries it to the calling
// thread, where sortRecords turns it into a false result.
struct Cancelled : std::exception {};

// A record and its first key's number; packed, since there is one per record.
#pragma pack(push, 4)
struct Item {
    std::uint64_t key;
    std::uint32_t record;
};
#pragma pack(pop)
// With default packing the 8-byte key would usually pad each item to 16 bytes.
static_assert(sizeof(Item) == 12);

// The record number breaks ties, so no two items compare equal. The unstable std::sort and the
// merge then give one fixed order, with tied records in ascending record number.
bool itemBefore(const Item& a, const Item& b) { return a.key != b.key ? a.key < b.key : a.record < b.record; }

// An ICU collator of its own for each thread that uses one.
class Collator {
public:
    // When the locale cannot be opened, a second collator is tried. ICU calls do nothing while
    // status holds a failure, so it is reset first.
    explicit Collator(const std::string& locale) {
        UErrorCode status = U_ZERO_ERROR;
        collator_ = ucol_open(locale.c_str(), &status);
        if (U_FAILURE(status) || collator_ == nullptr) {
            status = U_ZERO_ERROR;
            collator_ = ucol_open("", &status);
        }
    }
    // Clones the open collator rather than opening the locale again; sort() makes such a copy for
    // each chunk and each run.
    Collator(const Collator& other) {
        UErrorCode status = U_ZERO_ERROR;
#if U_ICU_VERSION_MAJOR_NUM >= 71
        collator_ = ucol_clone(other.collator_, &status);
#else
        collator_ = ucol_safeClone(other.collator_, nullptr, nullptr, &status);
#endif
    }
    Collator& operator=(const Collator&) = delete;
    ~Collator() { ucol_close(collator_); }

    int compare(std::string_view a, std::string_view b) const {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()),
                                                         b.data(), static_cast<int32_t>(b.size()), &status);
        // If ICU reports a failure, the texts are ordered by their bytes instead.
        if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
        return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
    }

    // The first bytes of text's collation key, the first byte highest; a key shorter than
    // that ends in zero bytes, which no key holds otherwise.
    std::uint64_t prefix(std::string_view text) const {
        UCharIterator iterator;
        uiter_setUTF8(&iterator, text.data(), static_cast<int32_t>(text.size()));
        // ICU keeps its position in the key here between calls; zeros ask for the key's start.
        // Only the first eight bytes are requested, so a long text's whole key is not built.
        std::uint32_t state[2] = {0, 0};
        std::uint8_t bytes[kPrefixBytes] = {};
        UErrorCode status = U_ZERO_ERROR;
        ucol_nextSortKeyPart(collator_, &iterator, state, bytes, kPrefixBytes, &status);
        std::uint64_t key = 0;
        // The first byte ends up highest, so comparing the numbers is comparing the keys byte by
        // byte: bytes 2A 30 followed by zeros give 0x2A30000000000000.
        for (const std::uint8_t byte : bytes) key = key << 8 | byte;
        return key;
    }

private:
    UCollator* collator_ = nullptr;
};

// Makes "ab" and "ab  " the same sort value, and turns a text of spaces alone into an empty one,
// which blank() then counts as blank.
std::string_view withoutTrailingSpaces(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

template <typename T>
int threeWay(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// How a column's values order.
enum class KeyKind { RecordNumber, Integer, Real, Boolean, Text, Opaque };

// Memo blobs sort as text. Other blobs are opaque: their contents are not compared, so such a
// column only separates blank records from filled ones.
KeyKind kindOf(const MemoryField& field) {
    switch (field.storage()) {
        case MemoryStorage::RecordNumber: return KeyKind::RecordNumber;
        case MemoryStorage::Int32:
        case MemoryStorage::Int64: return KeyKind::Integer;
        case MemoryStorage::Float64:
        case MemoryStorage::DateTime: return KeyKind::Real;
        case MemoryStorage::Boolean: return KeyKind::Boolean;
        case MemoryStorage::Text: return KeyKind::Text;
        case MemoryStorage::Blob:
            return field.dataType() == FieldType::Memo || field.dataType() == FieldType::FmtMemo ? KeyKind::Text
                                                                                                  : KeyKind::Opaque;
    }
    return KeyKind::Opaque;
}

// One key column as the sort reads it.
class SortColumn {
public:
    SortColumn(const MemoryTable& table, const SortKey& key)
        : reader_(table, key.column),
          kind_(kindOf(table.fields(key.column))),
          real_(table.fields(key.column).storage() == MemoryStorage::DateTime),
          descending_(key.descending) {}

    KeyKind kind() const { return kind_; }
    bool descending() const { return descending_; }

    // Null values are blank, and so are texts and blobs that are empty once trailing spaces are
    // cut. Record numbers are not, and are answered before the reader is asked.
    bool blank(std::uint32_t record) const {
        if (kind_ == KeyKind::RecordNumber) return false;
        if (reader_.isNull(record)) return true;
        if (kind_ == KeyKind::Text || kind_ == KeyKind::Opaque) return text(record).empty();
        return false;
    }
    // Narrower than blank(): an empty text is blank but not null. refine() uses the difference to
    // keep the two sorts of blanks apart.
    bool null(std::uint32_t record) const { return kind_ != KeyKind::RecordNumber && reader_.isNull(record); }
    std::string_view text(std::uint32_t record) const { return withoutTrailingSpaces(reader_.text(record)); }

    // A value's number, ascending, for a record that is not blank.
    std::uint64_t ascendingKey(std::uint32_t record, const Collator& collator) const {
        switch (kind_) {
            case KeyKind::RecordNumber: return record;
            case KeyKind::Integer: return static_cast<std::uint64_t>(reader_.largeInt(record)) ^ kSignBit;
            case KeyKind::Real: {
                const double value = real_ ? reader_.dateTime(record) : reader_.number(record);
                // -0.0 equals 0.0 but has other bits; both become 0.0 here so that they tie.
                const auto bits = std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value);
                // The bits of positive doubles grow with the value, so setting the top bit puts
                // them above the negatives. Those of negative doubles grow as the value falls, so
                // they are inverted: -2.0 gives 0x3FFFFFFFFFFFFFFF, -1.0 gives 0x400FFFFFFFFFFFFF
                // and 1.0 gives 0xBFF0000000000000.
                return (bits & kSignBit) != 0 ? ~bits : bits | kSignBit;
            }
            case KeyKind::Boolean: return reader_.boolean(record) ? 1 : 0;
            case KeyKind::Text: return collator.prefix(text(record));
            // All filled opaque records tie, which leaves their order to the further keys and the
            // record number.
            case KeyKind::Opaque: return 0;
        }
        return 0;
    }
    std::uint64_t key(std::uint32_t record, const Collator& collator) const {
        const std::uint64_t ascending = ascendingKey(record, collator);
        // The complement reverses unsigned order. Blank records must be taken out beforehand, or a
        // descending sort would not keep them last.
        return descending_ ? ~ascending : ascending;
    }
    // Whether records whose numbers equal key may still differ: their text's key goes on.
    bool mayDiffer(std::uint64_t key) const {
        // For the other kinds equal numbers already mean equal sort values, so a tie is final.
        if (kind_ != KeyKind::Text) return false;
        // A zero last byte means the collation key ended within the eight bytes, so equal numbers
        // are equal keys. A key of five bytes leaves three zeros, for example. The complement of a
        // descending key is undone before the test.
        return ((descending_ ? ~key : key) & 0xFF) != 0;
    }

    // The order of two records by this key, blanks last whichever the direction.
    int compare(std::uint32_t a, std::uint32_t b, const Collator& collator) const {
        const bool blankA = blank(a);
        const bool blankB = blank(b);
        // Decided before the direction is applied, so blanks stay last in descending order too.
        // Two blanks tie here, null or empty alike.
        if (blankA || blankB) return threeWay(blankA, blankB);
        const int order = compareValues(a, b, collator);
        return descending_ ? -order : order;
    }

private:
    int compareValues(std::uint32_t a, std::uint32_t b, const Collator& collator) const {
        switch (kind_) {
            case KeyKind::RecordNumber: return threeWay(a, b);
            case KeyKind::Integer: return threeWay(reader_.largeInt(a), reader_.largeInt(b));
            case KeyKind::Real:
                return real_ ? threeWay(reader_.dateTime(a), reader_.dateTime(b))
                             : threeWay(reader_.number(a), reader_.number(b));
            case KeyKind::Boolean: return threeWay(reader_.boolean(a), reader_.boolean(b));
            case KeyKind::Text: return collator.compare(text(a), text(b));
            case KeyKind::Opaque: return 0;
        }
        return 0;
    }

    ColumnReader reader_;
    KeyKind kind_;
    // True for date-time columns, whose values are read with dateTime() rather than number().
    bool real_;
    bool descending_;
};

// Runs work(index) for every index below count on every core; the first failure is thrown
// once all have stopped.
template <typename Work>
void onEveryCore(std::size_t count, Work work) {
    // hardware_concurrency() may return 0, hence the floor of one. A count of 0 starts no threads,
    // and run() then returns at once.
    const std::size_t threads = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), count);
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto run = [&] {
        try {
            // Each index goes to exactly one thread, and a thread takes another when it is done,
            // so uneven pieces of work spread themselves out.
            for (std::size_t index = next++; index < count; index = next++) work(index);
        } catch (...) {
            const std::lock_guard lock(failureLock);
            if (!failure) failure = std::current_exception();
            // Keeps the other threads from taking new indexes; work already begun still runs to
            // its end.
            next = count;
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(run);
    // The calling thread works too, which is why the pool starts counting at 1.
    run();
    for (std::thread& thread : pool) thread.join();
    if (failure) std::rethrow_exception(failure);
}

// A stretch of the sorted records whose first keys tie and that need a closer look.
struct Run {
    // Positions in the sorted list, not record numbers; end is one past the last.
    std::size_t begin = 0;
    std::size_t end = 0;
    bool blanks = false;
};

class RecordSort {
public:
    RecordSort(const MemoryTable& table, const std::vector<SortKey>& keys, const std::string& locale,
               BuildProgress& progress)
        : collator_(locale), progress_(progress) {
        for (const SortKey& key : keys) columns_.emplace_back(table, key);
    }

    // Works in three phases: chunks are numbered and sorted in parallel, merged back into records
    // on the calling thread, and the remaining ties are refined in parallel. A cancellation during
    // the last phase leaves records already rearranged.
    void sort(std::vector<std::uint32_t>& records) {
        const std::size_t count = records.size();
        // One chunk per core, but no more than the count of progress steps: 200000 records on
        // eight cores make four chunks, bounded at 0, 50000, 100000, 150000 and 200000.
        const std::size_t chunks = std::max<std::size_t>(
            1, std::min<std::size_t>(std::thread::hardware_concurrency(), (count + kProgressStep - 1) / kProgressStep));
        std::vector<Item> items(count);
        std::vector<std::size_t> bounds(chunks + 1);
        for (std::size_t c = 0; c <= chunks; ++c) bounds[c] = count * c / chunks;
        // Where each chunk's numbered items end. Blank records get no item, so the slots from
        // there to the chunk's bound stay unused.
        std::vector<std::size_t> filled(chunks);
        std::vector<std::vector<std::uint32_t>> blanks(chunks);
        onEveryCore(chunks, [&](std::size_t c) {
            const Collator collator(collator_);
            const SortColumn& first = columns_.front();
            std::size_t kept = bounds[c];
            for (std::size_t at = bounds[c]; at < bounds[c + 1]; ++at) {
                if ((at - bounds[c]) % kProgressStep == 0) step(std::min(kProgressStep, bounds[c + 1] - at));
                const std::uint32_t record = records[at];
                if (first.blank(record)) {
                    blanks[c].push_back(record);
                } else {
                    // Each chunk writes only between its own bounds, so the threads share items
                    // without a lock.
                    items[kept++] = {first.key(record, collator), record};
                }
            }
            filled[c] = kept;
            std::sort(items.begin() + static_cast<std::ptrdiff_t>(bounds[c]),
                      items.begin() + static_cast<std::ptrdiff_t>(kept), itemBefore);
        });
        const std::vector<Run> runs = merge(items, bounds, filled, blanks, records);
        // Swapping with an empty vector gives the memory back, which clear() would not, before
        // refine() allocates lists of its own.
        std::vector<Item>().swap(items);
        // Runs do not overlap, so the threads can rewrite their parts of records side by side.
        onEveryCore(runs.size(), [&](std::size_t r) {
            const Collator collator(collator_);
            refine(records, runs[r], collator);
            // Records in a run count towards done a second time, after their chunk's pass.
            step(runs[r].end - runs[r].begin);
        });
    }

private:
    void step(std::size_t records) {
        if (progress_.cancelled) throw Cancelled();
        progress_.done += static_cast<std::int64_t>(records);
    }
    // The caller owns the counter, so each sort counts by itself and threads do not contend for
    // it.
    void checkNow(std::uint32_t& comparisons) const {
        if (++comparisons == kComparisonsPerCheck) {
            comparisons = 0;
            if (progress_.cancelled) throw Cancelled();
        }
    }

    // The sorted chunks into records, then the blanks in their order; returns the ties.
    std::vector<Run> merge(const std::vector<Item>& items, const std::vector<std::size_t>& bounds,
                           const std::vector<std::size_t>& filled,
                           const std::vector<std::vector<std::uint32_t>>& blanks,
                           std::vector<std::uint32_t>& records) const {
        // A priority_queue keeps its greatest element on top, so the comparison is reversed to
        // bring up the smallest item. The heap holds positions in items, at most one per chunk.
        const auto later = [&](std::size_t a, std::size_t b) { return itemBefore(items[b], items[a]); };
        std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> heads(later);
        std::vector<std::size_t> next(bounds.begin(), bounds.end() - 1);
        for (std::size_t c = 0; c + 1 < bounds.size(); ++c) {
            // A chunk with nothing but blanks has no items and stays out of the heap.
            if (next[c] < filled[c]) heads.push(next[c]);
        }
        const auto chunkOf = [&](std::size_t at) {
            // The last bound not above the position marks its chunk: with bounds 0, 50000 and
            // 100000, position 50000 belongs to chunk 1.
            return static_cast<std::size_t>(std::upper_bound(bounds.begin(), bounds.end(), at) - bounds.begin() - 1);
        };
        const bool furtherKeys = columns_.size() > 1;
        const SortColumn& first = columns_.front();
        std::vector<Run> runs;
        std::size_t out = 0;
        std::size_t runStart = 0;
        std::uint64_t runKey = 0;
        const auto closeRun = [&] {
            // Other ties need no second look, since itemBefore already left them in record order.
            if (out - runStart > 1 && (furtherKeys || first.mayDiffer(runKey))) runs.push_back({runStart, out, false});
        };
        while (!heads.empty()) {
            const std::size_t at = heads.top();
            heads.pop();
            const Item& item = items[at];
            // runKey starts at 0, which can be a real key, such as that of false, so the first
            // item is recognised by out instead.
            if (out == 0 || item.key != runKey) {
                if (out != 0) closeRun();
                runStart = out;
                runKey = item.key;
            }
            // Overwriting the input is possible because items and blanks together hold every
            // record number by now.
            records[out++] = item.record;
            const std::size_t c = chunkOf(at);
            if (at + 1 < filled[c]) heads.push(at + 1);
        }
        if (out != 0) closeRun();
        const std::size_t blankStart = out;
        for (const std::vector<std::uint32_t>& chunk : blanks) {
            for (const std::uint32_t record : chunk) records[out++] = record;
        }
        // Blanks are refined even without further keys, because nulls and empty texts still lie
        // mixed.
        if (out - blankStart > 1) runs.push_back({blankStart, out, true});
        return runs;
    }

    // Orders a tie by the whole first key, then the further keys, then the records' order.
    void refine(std::vector<std::uint32_t>& records, const Run& run, const Collator& collator) const {
        const SortColumn& first = columns_.front();
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ranked;  // rank, record
        ranked.reserve(run.end - run.begin);
        if (run.blanks) {
            // Blanks alike stay together: a group column makes one group of them.
            for (std::size_t at = run.begin; at < run.end; ++at) {
                // Nulls rank before empty values, whichever the direction.
                ranked.emplace_back(first.null(records[at]) ? 0 : 1, records[at]);
            }
        } else if (first.kind() == KeyKind::Text) {
            rankTexts(records, run, first, collator, ranked);
        } else {
            // The number held the whole sort value, so one shared rank leaves the decision to the
            // further keys.
            for (std::size_t at = run.begin; at < run.end; ++at) ranked.emplace_back(0, records[at]);
        }
        std::uint32_t comparisons = 0;
        std::sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first < b.first;
            checkNow(comparisons);
            for (std::size_t k = 1; k < columns_.size(); ++k) {
                if (const int order = columns_[k].compare(a.second, b.second, collator); order != 0) return order < 0;
            }
            // The record number makes the order total, so equal records do not depend on how
            // std::sort moves them.
            return a.second < b.second;
        });
        for (std::size_t at = run.begin; at < run.end; ++at) records[at] = ranked[at - run.begin].second;
    }

    // Each record of the run gets the rank of its text among the run's distinct texts.
    void rankTexts(const std::vector<std::uint32_t>& records, const Run& run, const SortColumn& column,
                   const Collator& collator, std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranked) const {
        // The map and texts hold views, not copies, so the column's text must stay in place until
        // the ranks are done.
        std::unordered_map<std::string_view, std::uint32_t> ids;
        std::vector<std::string_view> texts;
        for (std::size_t at = run.begin; at < run.end; ++at) {
            const std::string_view text = column.text(records[at]);
            // A new text's id is its index in texts; ranked holds these ids until the last loop
            // replaces them with ranks.
            const auto [found, added] = ids.try_emplace(text, static_cast<std::uint32_t>(texts.size()));
            if (added) texts.push_back(text);
            ranked.emplace_back(found->second, records[at]);
        }
        std::vector<std::uint32_t> order(texts.size());
        std::iota(order.begin(), order.end(), 0u);
        std::uint32_t comparisons = 0;
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            checkNow(comparisons);
            return collator.compare(texts[a], texts[b]) < 0;
        });
        std::vector<std::uint32_t> rank(texts.size());
        std::uint32_t current = 0;
        for (std::size_t at = 0; at < order.size(); ++at) {
            // Different texts that collate as equal share a rank, so the further keys decide
            // between them. If the first two of three texts collate equal, the ranks are 0, 0 and
            // 1.
            if (at > 0 && collator.compare(texts[order[at - 1]], texts[order[at]]) != 0) ++current;
            rank[order[at]] = current;
        }
        // Descending order mirrors the ranks: 0, 0 and 1 become 1, 1 and 0, and equal texts remain
        // equal.
        for (auto& entry : ranked) entry.first = column.descending() ? current - rank[entry.first] : rank[entry.first];
    }

    std::vector<SortColumn> columns_;
    // Worker threads do not compare with this one; each clones it for its own use.
    Collator collator_;
    BuildProgress& progress_;
};

}  // namespace

// The C and POSIX locales name no language's order, so they give an empty name.
std::string systemCollation() {
    const QString name = QLocale::system().collation().name();
    if (name == QLatin1String("C") || name == QLatin1String("POSIX")) return {};
    return name.toStdString();
}

// Returns false when cancelled, and records may then be partly sorted. Other exceptions pass
// through to the caller.
bool sortRecords(const MemoryTable& table, std::vector<std::uint32_t>& records, const std::vector<SortKey>& keys,
                 const std::string& locale, BuildProgress& progress) {
    std::vector<SortKey> usable;
    for (const SortKey& key : keys) {
        // Keys whose column the table does not have are dropped, and the rest keep their
        // precedence.
        if (key.column >= 0 && key.column < table.fieldCount()) usable.push_back(key);
    }
    // RecordSort reads its first column unconditionally, so it needs at least one usable key.
    if (usable.empty() || records.empty()) return !progress.cancelled;
    try {
        RecordSort(table, usable, locale, progress).sort(records);
    } catch (const Cancelled&) {
        return false;
    }
    return true;
}

}  // namespace korvane::viewer
