#include <gtest/gtest.h>

#include <functional>

#include "paradox/paradox_table.h"
#include "paradox/paradox_test_support.h"
#include "support/paradox_table_builder.h"

namespace korvane::test {
namespace {

// The option bits are kept as plain integers so that tests can add them with | and remove them
// with & ~.
constexpr std::uint16_t kDefaults = ParadoxTable::kDefaultOptions;
constexpr std::uint16_t kIgnoreBlobVersion = static_cast<std::uint16_t>(ParadoxTableOption::IgnoreBlobVersion);
constexpr std::uint16_t kReadBlobFile = static_cast<std::uint16_t>(ParadoxTableOption::ReadBlobFile);
constexpr std::uint16_t kRecordBlobsOnly = static_cast<std::uint16_t>(ParadoxTableOption::RecordBlobsOnly);
constexpr std::uint16_t kCheckBlobHeader = static_cast<std::uint16_t>(ParadoxTableOption::CheckBlobHeader);

// Makes lower-case letters only, so the contents can also be compared as text. Seed 1 starts with
// 'b' (1), then 'i' (8), and repeats after 26 bytes. Another seed below 26 differs at every
// position, which shows at once when bytes come from the wrong place.
Bytes pattern(std::size_t size, std::uint8_t seed = 1) {
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>('a' + (i * 7 + seed) % 26);
    return out;
}

// A table with one memo field of head size 20 whose records hold these blob fields.
ParadoxTableBuilder memoTable(const std::vector<Bytes>& blobFields, std::uint8_t typeCode = kMemo) {
    ParadoxTableBuilder b;
    // The field takes 30 bytes in the record: the 20-byte head and 10 more for the leader. The
    // blobField calls must therefore use 20 as well.
    b.field(typeCode, 30, "Notes");
    std::vector<std::vector<Bytes>> records;
    for (const Bytes& f : blobFields) records.push_back({f});
    b.page(records);
    return b;
}

// The length is passed on because blob data need not end in a zero byte; null data gives an empty
// string.
std::string asText(const std::uint8_t* data, std::int32_t size) {
    return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

TEST(TabrixBlobs, ShortBlobIsTakenFromTheRecordWithoutTheBlobFile) {
    const Bytes contents = text("fifteen letters");
    // 15 bytes fit in the head of 20, so the block address is never followed. If it were, the read
    // would fail as in MissingBlobFileFailsEveryLongBlobRead.
    OpenTable t(memoTable({blobField(20, contents, 0x1000 | 0xFF, 15, 1)}));  // no blob file at all
    ParadoxField& f = t.field(0, 0);
    EXPECT_EQ(f.blobSize(), 15);
    EXPECT_EQ(asText(f.blobData(), f.blobSize()), "fifteen letters");
    EXPECT_EQ(f.asString(), "fifteen letters");
}

TEST(TabrixBlobs, LongSingleBlobIsReadFromItsBlockOnce) {
    const Bytes contents = pattern(5000);
    ParadoxBlobFileBuilder mb;
    const std::uint32_t word = mb.addSingleBlob({contents, 7});
    // The head holds other text than the block, so contents wrongly taken from the record would
    // show in the comparison. The 7 must match the number stored in the block.
    OpenTable t(memoTable({blobField(20, text("head is not the blob"), word, 5000, 7)}), &mb);
    ParadoxField& f = t.field(0, 0);
    ASSERT_EQ(f.blobSize(), 5000);
    const std::uint8_t* data = f.blobData();
    EXPECT_EQ(Bytes(data, data + 5000), contents);
    // Comparing addresses and not bytes shows that the buffer itself is the same one.
    EXPECT_EQ(f.blobData(), data);  // kept, not read again
    t.table().setPageIndex(0);      // the loaded page: contents stay
    EXPECT_EQ(f.blobData(), data);
}

// Contents kept in a blob file that cannot be opened are lost: those blobs read as blank,
// the blobs kept in their record as they are, and the reader keeps the file and the reason.
TEST(TabrixBlobs, MissingBlobFileLeavesLongBlobsBlankAndKeepsWhy) {
    OpenTable t(memoTable({blobField(20, {}, 0x1000 | 0xFF, 5000, 1), blobField(20, text("short"), 0x2000 | 0xFF, 5, 1)}));
    EXPECT_FALSE(t.table().unreadableBlobFile());  // nothing asked the file yet
    ParadoxField& lost = t.field(0, 0);
    EXPECT_EQ(lost.blobSize(), 0);
    EXPECT_EQ(lost.blobData(), nullptr);
    EXPECT_EQ(t.field(1, 0).asString(), "short");
    const std::optional<UnreadableFile>& file = t.table().unreadableBlobFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, t.dir().file("table.mb"));
    EXPECT_EQ(file->reason, "No such file or directory");
    EXPECT_EQ(file->message, "Cannot open file \"" + t.dir().file("table.mb") + "\". No such file or directory");
}

TEST(TabrixBlobs, SuballocatedBlobs) {
    ParadoxBlobFileBuilder mb;
    // Fills 64 entries, indexes 0 to 63, so that the highest usable index can be read. The entries
    // not replaced below are one-byte filler.
    std::vector<SubBlob> blobs(64, SubBlob{text("x")});
    // Lengths are stored as 16-byte units plus the bytes used in the last one. 48 fills three
    // units, 40 leaves 8 bytes in the third and 33 leaves a single byte there.
    blobs[0] = {pattern(48), 3, {}, {}};
    blobs[1] = {pattern(40), 4, {}, {}};
    blobs[63] = {pattern(33, 5), 5, {}, {}};
    const std::uint32_t block = mb.addSuballocatedBlock(blobs);
    // The entry index is put in the low byte of the block address; 0x3F picks entry 63.
    OpenTable t(memoTable({blobField(20, {}, block | 0, 48, 3), blobField(20, {}, block | 1, 40, 4),
                           blobField(20, {}, block | 0x3F, 33, 5)}),
                &mb);
    EXPECT_EQ(Bytes(t.field(0, 0).blobData(), t.field(0, 0).blobData() + 48), pattern(48));
    EXPECT_EQ(asText(t.field(1, 0).blobData(), 40), asText(pattern(40).data(), 40));
    EXPECT_EQ(t.field(2, 0).asString(), asText(pattern(33, 5).data(), 33));
}

TEST(TabrixBlobs, DamagedBlobsFailWithTheirMessages) {
    struct Case {
        const char* what;
        // Builds the blob file and returns the blob field of the record.
        std::function<Bytes(ParadoxBlobFileBuilder&)> make;
        std::string expected;
        std::uint16_t options = kDefaults;
    };
    // 5000 bytes exceed both the 20-byte head and one 4096-byte unit, so the blob must be read
    // from a block of its own.
    const Bytes big = pattern(5000);
    const Case cases[] = {
        {"suballocation index 0x40",
         [&](ParadoxBlobFileBuilder& mb) {
             // 0x40 is the first index after 0x3F, the highest one that works.
             return blobField(20, {}, mb.addSuballocatedBlock({{pattern(30)}}) | 0x40, 30, 1);
         },
         "Bad blob suballocation index (0x40)."},
        {"suballocation index 0xFE",
         [&](ParadoxBlobFileBuilder& mb) {
             // 0xFE is the highest value refused as an index; 0xFF is the low byte the other tests
             // give to blobs that have a block to themselves.
             return blobField(20, {}, mb.addSuballocatedBlock({{pattern(30)}}) | 0xFE, 30, 1);
         },
         "Bad blob suballocation index (0xFE)."},
        {"last unit empty",
         [&](ParadoxBlobFileBuilder& mb) {
             // The last two values are the unit count and the bytes in the last unit. The size is
             // (3 - 1) * 16 + 0 = 32, although the record says 48.
             return blobField(20, {}, mb.addSuballocatedBlock({{pattern(48), 1, 3, 0}}), 48, 1);
         },
         "Bad blob data size (32 bytes)."},
        {"last unit over 16",
         [&](ParadoxBlobFileBuilder& mb) {
             // (3 - 1) * 16 + 17 = 49: a last unit can't hold more than 16 bytes.
             return blobField(20, {}, mb.addSuballocatedBlock({{pattern(48), 1, 3, 17}}), 48, 1);
         },
         "Bad blob data size (49 bytes)."},
        {"no length units",
         [&](ParadoxBlobFileBuilder& mb) {
             // The same sum gives (0 - 1) * 16 + 16 = 0, so an entry without units has no usable
             // size.
             return blobField(20, {}, mb.addSuballocatedBlock({{pattern(48), 1, 0, 16}}), 48, 1);
         },
         "Bad blob data size (0 bytes)."},
        {"suballocated length differs",
         [&](ParadoxBlobFileBuilder& mb) {
             // The record claims 47 bytes and the entry 48. The message names the size found in
             // the blob file.
             return blobField(20, {}, mb.addSuballocatedBlock({{pattern(48)}}), 47, 1);
         },
         "Bad blob data size (48 bytes)."},
        {"suballocated block type",
         [&](ParadoxBlobFileBuilder& mb) {
             // Suballocated blocks have type 3; type 2 belongs to blocks with a single blob.
             return blobField(20, {}, mb.addSuballocatedBlock({{pattern(48)}}, 2), 48, 1);
         },
         "Bad blob page type (0x02)."},
        {"suballocated block size",
         [&](ParadoxBlobFileBuilder& mb) {
             // Two units of 4096 bytes make 8192, but a suballocated block is exactly one unit
             // long.
             return blobField(20, {}, mb.addSuballocatedBlock({{pattern(48)}}, 3, 2), 48, 1);
         },
         "Bad blob page size (8192 bytes)."},
        {"suballocated modified",
         [&](ParadoxBlobFileBuilder& mb) {
             // The entry carries 9 and the record 8. Unequal numbers mean that the blob changed
             // after the record was written.
             return blobField(20, {}, mb.addSuballocatedBlock({{pattern(48), 9}}), 48, 8);
         },
         "Blob has been modified; try ignoring blob version number."},
        {"single block type",
         [&](ParadoxBlobFileBuilder& mb) {
             // The reverse of the suballocated case: type 3 where a single blob needs type 2.
             return blobField(20, {}, mb.addSingleBlob({big, 1, 3}), 5000, 1);
         },
         "Bad blob page type (0x03)."},
        {"single block without units",
         [&](ParadoxBlobFileBuilder& mb) {
             return blobField(20, {}, mb.addSingleBlob({big, 1, 2, 0}), 5000, 1);
         },
         "Bad blob page size (0 bytes)."},
        {"single block too small",
         [&](ParadoxBlobFileBuilder& mb) {
             // One unit gives a block of 4096 bytes, too small for the 9000 that both the block
             // and the record claim.
             return blobField(20, {}, mb.addSingleBlob({pattern(9000), 1, 2, 1}), 9000, 1);
         },
         "Bad blob data size (9000 bytes)."},
        {"single length differs",
         [&](ParadoxBlobFileBuilder& mb) {
             // The last value overrides the length stored in the block, so 4999 there meets 5000
             // in the record.
             return blobField(20, {}, mb.addSingleBlob({big, 1, 2, {}, 4999}), 5000, 1);
         },
         "Bad blob data size (4999 bytes)."},
        {"single modified",
         [&](ParadoxBlobFileBuilder& mb) {
             return blobField(20, {}, mb.addSingleBlob({big, 2}), 5000, 1);
         },
         "Blob has been modified; try ignoring blob version number."},
        {"leader length beyond the blob file",
         [&](ParadoxBlobFileBuilder& mb) {
             // The message names the record's length and not the 5000 stored in the block, so the
             // length is checked before the two are compared.
             return blobField(20, {}, mb.addSingleBlob({big, 1}), 2000000000, 1);
         },
         "Bad blob data size (2000000000 bytes)."},
        {"negative leader length",
         [&](ParadoxBlobFileBuilder& mb) {
             // -5 is also below the head size of 20, so it must be refused before the blob could
             // be taken for a short one.
             return blobField(20, {}, mb.addSingleBlob({big, 1}), -5, 1);
         },
         "Bad blob data size (-5 bytes)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParadoxBlobFileBuilder mb;
        // The builder has to be filled before OpenTable gets it, and the field needs the address
        // that the builder returns.
        const Bytes field = c.make(mb);
        OpenTable t(memoTable({field}), &mb, c.options);
        EXPECT_EQ(tabrixMessageOf([&] { t.field(0, 0).blobData(); }), c.expected);
    }
}

TEST(TabrixBlobs, IgnoreBlobVersionReadsModifiedBlobs) {
    ParadoxBlobFileBuilder mb;
    // Both blobs disagree with their records, 2 against 1 and 9 against 1, just as in the cases
    // that fail under the default options.
    const std::uint32_t single = mb.addSingleBlob({pattern(5000), 2});
    const std::uint32_t block = mb.addSuballocatedBlock({{pattern(48), 9}});
    OpenTable t(memoTable({blobField(20, {}, single, 5000, 1), blobField(20, {}, block, 48, 1)}), &mb,
                kDefaults | kIgnoreBlobVersion);
    EXPECT_EQ(Bytes(t.field(0, 0).blobData(), t.field(0, 0).blobData() + 5000), pattern(5000));
    EXPECT_EQ(Bytes(t.field(1, 0).blobData(), t.field(1, 0).blobData() + 48), pattern(48));
}

TEST(TabrixBlobs, BlobFileHeaderChecks) {
    struct Case {
        const char* what;
        std::uint8_t type;
        std::uint16_t units;
        std::size_t trailing;
        std::string expected;
    };
    // The three header messages share this ending.
    const std::string skip = "; make sure this is a valid blob (.mb) file, or try skipping blob header checks.";
    const Case cases[] = {
        {"header type", 1, 1, 0, "Bad page type in blob header (0x01)" + skip},
        {"header size", 0, 2, 0, "Bad blob header size (8192 bytes)" + skip},
        {"file size", 0, 1, 1, "Bad blob file size (12289 bytes)" + skip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParadoxBlobFileBuilder mb;
        // Units count 4096 bytes, so 2 gives the 8192 in the second message. The file size case is
        // 4096 for the header, 8192 for the blob's block and 1 trailing byte: 12289.
        mb.header(c.type, c.units).trailingBytes(c.trailing);
        const std::uint32_t first = mb.addSingleBlob({pattern(5000), 1});
        // Both records point to the same block, so the second read differs from the first only in
        // coming after the failed check.
        ParadoxTableBuilder table = memoTable({blobField(20, {}, first, 5000, 1), blobField(20, {}, first, 5000, 1)});
        OpenTable t(table, &mb);
        EXPECT_EQ(tabrixMessageOf([&] { t.field(0, 0).blobData(); }), c.expected);
        // The file stays open; later reads go on without the checks.
        EXPECT_EQ(Bytes(t.field(1, 0).blobData(), t.field(1, 0).blobData() + 5000), pattern(5000));

        // With the check turned off, even the first read of the same file succeeds.
        OpenTable unchecked(table, &mb, kDefaults & ~kCheckBlobHeader);
        EXPECT_EQ(unchecked.field(0, 0).blobSize(), 5000);
        EXPECT_NE(unchecked.field(0, 0).blobData(), nullptr);
    }
}

TEST(TabrixBlobs, OptionsDecideWhereContentsComeFrom) {
    ParadoxBlobFileBuilder mb;
    const std::uint32_t word = mb.addSingleBlob({pattern(5000), 1});
    // Seed 9 makes the head differ from the start of the real blob, so the test can tell which of
    // the two was returned.
    const Bytes head = pattern(20, 9);
    ParadoxTableBuilder table = memoTable({blobField(20, head, word, 5000, 1)});

    // The size is cut to the 20 bytes in the record, although the leader says 5000.
    OpenTable recordOnly(table, &mb, (kDefaults & ~kReadBlobFile) | kRecordBlobsOnly);
    ParadoxField& cut = recordOnly.field(0, 0);
    EXPECT_EQ(cut.blobSize(), 20);
    EXPECT_EQ(Bytes(cut.blobData(), cut.blobData() + 20), head);

    // With neither source allowed, a long blob counts as null instead of raising an error.
    OpenTable none(table, &mb, kDefaults & ~kReadBlobFile);
    ParadoxField& blank = none.field(0, 0);
    EXPECT_TRUE(blank.isNull());
    EXPECT_EQ(blank.blobSize(), 0);
    EXPECT_EQ(blank.blobData(), nullptr);
    EXPECT_EQ(blank.asString(), "");
}

TEST(TabrixBlobs, BytesFieldContents) {
    ParadoxTableBuilder b;
    // A field of zero bytes only is null. One other byte is enough to make all 6 bytes count as
    // contents, zeros included.
    b.field(kBytesField, 6, "Raw").page({{hex("00 00 00 00 00 00")}, {hex("00 00 05 00 00 00")}});
    OpenTable t(b);
    EXPECT_TRUE(t.field(0, 0).isNull());
    EXPECT_EQ(t.field(0, 0).blobSize(), 0);
    EXPECT_EQ(t.field(0, 0).blobData(), nullptr);
    EXPECT_EQ(t.field(1, 0).blobSize(), 6);
    EXPECT_EQ(Bytes(t.field(1, 0).blobData(), t.field(1, 0).blobData() + 6), hex("00 00 05 00 00 00"));
}

TEST(TabrixBlobStreams, ReadSeekAndTheReadOnlyRule) {
    // The block address can be 0 because 10 bytes fit in the head and no blob file is needed.
    OpenTable t(memoTable({blobField(20, text("0123456789"), 0, 10, 1)}));
    ParadoxBlobStream stream(t.field(0, 0));
    EXPECT_EQ(stream.size(), 10);
    char buffer[8] = {};
    EXPECT_EQ(stream.read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(stream.seek(-2, SeekOrigin::End), 8);
    // Two bytes remain after position 8, so asking for 8 gives 2. A read at the end gives 0 and no
    // error.
    EXPECT_EQ(stream.read(buffer, 8), 2);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(stream.read(buffer, 8), 0);
    EXPECT_EQ(tabrixMessageOf([&] { stream.write("x", 1); }), "Blob stream is read-only.");
    // The refused write must move neither the position nor change the field's contents.
    EXPECT_EQ(stream.position(), 10);
    EXPECT_EQ(t.field(0, 0).asString(), "0123456789");
}

TEST(TabrixBlobStreams, PageChangeInvalidatesTheStream) {
    ParadoxTableBuilder b;
    b.field(kMemo, 30, "Notes");
    // Both texts are 10 bytes long, so a stale stream could return the other page's text with no
    // visible sign. The stream has to notice the page change itself.
    b.page({{blobField(20, text("first page"), 0, 10, 1)}}).page({{blobField(20, text("other page"), 0, 10, 1)}});
    OpenTable t(b);
    ParadoxBlobStream stream(t.field(0, 0));
    t.table().setPageIndex(1);
    char buffer[10];
    EXPECT_EQ(tabrixMessageOf([&] { stream.read(buffer, 10); }), "Blob stream is no longer valid.");
}

// ---- Copying into a destination ----------------------------------------------------------

class RecordingDestination : public ParadoxFieldDestination {
public:
    // The flag is what isBlob() answers. Blob and Bytes fields can only be copied into a
    // destination that answers true.
    explicit RecordingDestination(bool blob = false) : blob_(blob) {}
    bool isBlob() const override { return blob_; }
    void clear() override { log = "clear"; }
    void setText(std::string_view text) override { log = "text:" + std::string(text); }
    void setInteger(std::int32_t value) override { log = "integer:" + std::to_string(value); }
    void setFloat(double value) override { log = "float:" + std::to_string(value); }
    void setBoolean(bool value) override { log = value ? "boolean:true" : "boolean:false"; }
    void setDateTime(DateTime value) override { log = "datetime:" + std::to_string(value); }
    void loadBlob(std::span<const std::uint8_t> contents) override {
        log = "blob:" + std::string(contents.begin(), contents.end());
    }
    // Setters replace the log and don't append, so it shows the last call only.
    std::string log;

private:
    bool blob_;
};

TEST(TabrixAssign, EachTypeReachesItsSetter) {
    ParadoxTableBuilder b;
    b.field(kAlpha, 6, "A").field(kShort, 2, "S").field(kAutoInc, 4, "I");
    b.field(kLogical, 1, "L").field(kMoney, 8, "M").field(kDate, 4, "D");
    b.field(kTime, 4, "T").field(kMemo, 15, "Memo").field(kBytesField, 2, "Y");
    b.field(kShort, 2, "Blank").field(0x07, 2, "Odd");
    // Numbers are stored big-endian with the sign bit flipped: 7F FF becomes FF FF, which is -1,
    // and C0 04 becomes 40 04, the start of the double 2.5. The date 0B2408 is day 730120, or
    // 36526 in DateTime days. The time 36EE80 is 3600000 milliseconds, one hour, or 1/24 of a day.
    // The empty value makes Blank null, so it reaches clear().
    b.page({{text("abc"), hex("7F FF"), hex("80 00 00 2A"), hex("81"), hex("C0 04 00 00 00 00 00 00"),
             hex("80 0B 24 08"), hex("80 36 EE 80"), blobField(5, text("memo"), 0, 4, 1), hex("01 02"), {},
             hex("01 01")}});
    OpenTable t(b);
    const std::string expected[] = {"text:abc",           "integer:-1",        "integer:42", "boolean:true",
                                    "float:2.500000",     "datetime:36526.000000", "datetime:0.041667",
                                    "blob:memo",          "blob:\x01\x02",     "clear"};
    // Covers the first 10 of the 11 fields; Odd has no setter and is checked below.
    for (std::int32_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Fields 7 and 8 are the memo and the bytes field.
        RecordingDestination dest(i == 7 || i == 8);
        t.field(0, i).assignTo(dest);
        EXPECT_EQ(dest.log, expected[i]);
    }
    RecordingDestination plain;
    EXPECT_EQ(tabrixMessageOf([&] { t.field(0, 7).assignTo(plain); }), "Destination is not a blob field.");
    EXPECT_EQ(tabrixMessageOf([&] { t.field(0, 10).assignTo(plain); }), "Unknown field type: 'Odd'.");
}

TEST(TabrixAssign, StringListGetsTheLinesOfTheText) {
    // The three line endings are mixed on purpose. The final \r ends the third line and must not
    // start an empty fourth one.
    OpenTable t(memoTable({blobField(20, text("one\r\ntwo\nthree\r"), 0, 15, 1)}));
    // The old entry must be gone afterwards: the list is replaced, not extended.
    std::vector<std::string> lines{"stale"};
    t.field(0, 0).assignTo(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

class RecordingPicture : public ParadoxPictureDestination {
public:
    void loadFromStream(ParadoxBlobStream& stream) override {
        // Reads from the current position and not from 0, so the result shows how many bytes were
        // skipped before the stream was handed over.
        Bytes rest(static_cast<std::size_t>(stream.size() - stream.position()));
        stream.read(rest.data(), static_cast<std::int64_t>(rest.size()));
        loaded = rest;
    }
    Bytes loaded;
};

TEST(TabrixAssign, PictureSkipsTheGraphicHeaderOnlyWhenItMatches) {
    const Bytes image = text("BMimage");
    // The last four bytes are a little-endian length: 7, the size of "BMimage". The other header
    // says 8, so it doesn't match and is loaded as part of the picture.
    Bytes withHeader = hex("01 00 00 01 07 00 00 00");
    withHeader.insert(withHeader.end(), image.begin(), image.end());
    Bytes wrongLength = hex("01 00 00 01 08 00 00 00");
    wrongLength.insert(wrongLength.end(), image.begin(), image.end());
    // Both pictures are 8 + 7 = 15 bytes, so one size serves both and they fit in the head.
    const auto size = static_cast<std::int32_t>(withHeader.size());
    OpenTable t(memoTable({blobField(20, withHeader, 0, size, 1), blobField(20, wrongLength, 0, size, 1),
                           blobField(20, text("tiny"), 0, 4, 1)},
                          kGraphic));
    // "tiny" is shorter than the 8-byte header, so it must come through whole as well.
    const Bytes expected[] = {image, wrongLength, text("tiny")};
    for (std::int32_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        RecordingPicture picture;
        t.field(r, 0).assignTo(picture);
        EXPECT_EQ(picture.loaded, expected[r]);
    }
}

}  // namespace
}  // namespace korvane::test
