#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "export/output_file.h"
#include "export/zip_writer.h"

namespace korvane::test {
namespace {

// Reads every entry back through Python's zipfile (which checks each CRC) and compares it
// with the file of the same name in expected; prints "<name> <size> <same|differs>".
constexpr const char* kReadBack =
    "import sys, zipfile, os\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "print('TESTZIP', z.testzip())\n"
    "for i in z.infolist():\n"
    "    data = z.read(i.filename)\n"
    "    want = open(os.path.join(sys.argv[2], i.filename), 'rb').read()\n"
    "    print(i.filename, len(data), 'same' if data == want else 'differs')\n";

std::string readBack(const TempDir& dir) {
    writeFile(dir.file("read_back.py"), kReadBack);
    const CommandResult read = runCommand(python() + " " + quoted(dir.file("read_back.py")) + " " +
                                          quoted(dir.file("t.zip")) + " " + quoted(dir.file("expected")));
    EXPECT_EQ(read.exitCode, 0) << read.output;
    return read.output;
}

// Text over several compression chunks, so the pieces made on different threads must join.
std::string longText() {
    std::string text;
    for (int i = 0; text.size() < 3 * ZipWriter::kChunkSize + 12345; ++i)
        text += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7919 % 100003) + "</v></c></row>";
    return text;
}

TEST(ZipWriter, EntriesOfEverySizeReadBackWholeWithTheirCrc) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("expected"));
    std::string binary;
    for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 2654435761u) >> 24);
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"long.xml", longText()}, {"empty", ""}, {"one", "x"}, {"binary.bin", binary}};
    {
        OutputFile out(dir.file("t.zip"));
        ZipWriter zip(out, 1, 2);
        for (const auto& [name, bytes] : entries) {
            writeFile(dir.file("expected/" + name), bytes);
            if (name == "long.xml") {
                // Streamed in uneven pieces as the worksheets are.
                zip.beginEntry(name, true);
                for (std::size_t at = 0; at < bytes.size(); at += 1000) {
                    zip.chunk().append(bytes, at, 1000);
                    zip.written();
                }
                zip.endEntry();
            } else {
                zip.addEntry(name, bytes, false);
            }
        }
        zip.finish();
        out.close();
    }
    EXPECT_EQ(readBack(dir), "TESTZIP None\nlong.xml " + std::to_string(entries[0].second.size()) +
                                 " same\nempty 0 same\none 1 same\nbinary.bin 70000 same\n");
    const CommandResult tested = runCommand("unzip -tq " + quoted(dir.file("t.zip")) + " 2>&1");
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
}

// An entry past 4 GiB takes the 64-bit sizes in its local header and in the directory.
TEST(ZipWriter, AnEntryPastFourGibibytesTakesTheSixtyFourBitSizes) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("expected"));
    constexpr std::uint64_t kSize = (std::uint64_t{1} << 32) + 1000;
    {
        OutputFile out(dir.file("t.zip"));
        ZipWriter zip(out, 1, 2);
        zip.beginEntry("zeros", false);
        for (std::uint64_t written = 0; written < kSize;) {
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(ZipWriter::kChunkSize, kSize - written));
            zip.chunk().append(piece, '\0');
            zip.written();
            written += piece;
        }
        zip.endEntry();
        zip.addEntry("after", "small", true);
        zip.finish();
        out.close();
    }
    writeFile(dir.file("expected/after"), "small");
    writeFile(dir.file("check.py"),
              "import sys, zipfile, zlib\n"
              "z = zipfile.ZipFile(sys.argv[1])\n"
              "for i in z.infolist():\n"
              "    crc, size = 0, 0\n"
              "    with z.open(i) as f:\n"
              "        while True:\n"
              "            block = f.read(1 << 24)\n"
              "            if not block: break\n"
              "            if block.count(0) != len(block) and i.filename == 'zeros': print('not zero')\n"
              "            crc, size = zlib.crc32(block, crc), size + len(block)\n"
              "    print(i.filename, i.file_size, size, crc == i.CRC)\n");
    const CommandResult read =
        runCommand(python() + " " + quoted(dir.file("check.py")) + " " + quoted(dir.file("t.zip")));
    EXPECT_EQ(read.output, "zeros " + std::to_string(kSize) + " " + std::to_string(kSize) + " True\nafter 5 5 True\n");
}

}  // namespace
}  // namespace korvane::test
