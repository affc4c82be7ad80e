// Writes the benchmark tables: a dBase III table with a .dbt memo file, a Visual FoxPro
// table with an .fpt memo file and a Paradox 7 table with an .mb blob file, each with a
// fixed seed so that every run writes the same bytes. The smaller variant of a table is
// the first records of the larger one: the same seed, the same record stream.
// Two more shapes hold wide records: 100 fields of mixed types (text, numbers of several
// widths and scales, dates, logicals, times in Paradox, and one memo), some of them blank,
// as a dBase III table (dw) and as a Paradox 7 table (pw).
//
// Usage: make_tables OUTDIR RECORDS [d3|vfp|px|dw|pw]...
// Each table is written under a temporary name and renamed when complete, so a table
// that exists is whole. A manifest (NAME.manifest) records counts and sums that the
// validation compares with what independent readers make of the files.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- random stream

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {  // splitmix64: tiny, fast and the same on every platform
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int64_t between(int64_t lo, int64_t hi) {  // inclusive
    return lo + static_cast<int64_t>(next() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool chance(int percent) { return between(1, 100) <= percent; }

 private:
  uint64_t state_;
};

// ---------------------------------------------------------------- calendar

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Date {
  int year, month, day;
};

Date randomDate(Random& rnd, int fromYear, int toYear) {
  static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  Date d{static_cast<int>(rnd.between(fromYear, toYear)), static_cast<int>(rnd.between(1, 12)), 1};
  int last = kDays[d.month - 1];
  if (d.month == 2 && (d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0))) last = 29;
  d.day = static_cast<int>(rnd.between(1, last));
  return d;
}

constexpr int64_t kUnixToDayOne = 719163;     // 1970-01-01 counted with 0001-01-01 as day 1
constexpr int64_t kUnixToJulianDay = 2440588;  // 1970-01-01 as a Julian day number

// ---------------------------------------------------------------- content

// Text in Windows-1252: a few names carry letters above 0x7F, as real tables do.
const std::vector<std::string> kFirst = {
    "Anna", "Boris", "Clara", "David", "Eva", "Frank", "Greta", "Hugo", "Ines", "Jonas",
    "Karin", "Lukas", "Maria", "Nils", "Olga", "Peter", "Rosa", "Stefan", "Tina", "Viktor",
    "Fran\xE7ois", "J\xF8rgen", "Ren\xE9", "Zo\xEB"};
const std::vector<std::string> kLast = {
    "Adler", "Becker", "Castell", "Dorn", "Engel", "Fischer", "Gruber", "Hofmann", "Imhof",
    "Jansen", "Keller", "Lang", "Mayer", "Novak", "Ortner", "Pohl", "Quast", "Richter",
    "Schmid", "Thaler", "Urban", "Vogel", "Weber", "Zeller", "M\xFCller", "\xC5" "berg"};
const std::vector<std::string> kSuffix = {"& Sons", "Ltd.", "GmbH", "(North)", "Trading", "Co."};
const std::vector<std::string> kWords = {
    "order", "shipped", "customer", "invoice", "paid", "late", "return", "warehouse",
    "delivery", "note", "called", "agreed", "price", "discount", "stock", "pallet",
    "contract", "renewed", "checked", "office", "account", "balance", "credit", "box"};

std::string randomName(Random& rnd) {
  std::string s = kFirst[rnd.next() % kFirst.size()] + " " + kLast[rnd.next() % kLast.size()];
  if (rnd.chance(20)) s += " " + kSuffix[rnd.next() % kSuffix.size()];
  if (s.size() > 30) s.resize(30);
  return s;
}

// About 200 bytes of sentences with one line break, as typed into a memo.
std::string randomMemo(Random& rnd) {
  const size_t target = static_cast<size_t>(rnd.between(180, 220));
  std::string s;
  bool sentenceStart = true, broke = false;
  while (s.size() < target) {
    std::string w = kWords[rnd.next() % kWords.size()];
    if (sentenceStart) w[0] = static_cast<char>(w[0] - 'a' + 'A');
    s += w;
    sentenceStart = rnd.chance(15);
    if (sentenceStart) {
      s += ".";
      if (!broke && s.size() > target / 2) {
        s += "\r\n";
        broke = true;
        continue;
      }
    }
    s += " ";
  }
  s.resize(target);
  if (s.back() == ' ' || s.back() == '\r') s.back() = '.';
  return s;
}

// One logical record; every table draws the same way from its own seed.
struct Row {
  std::string name;
  int64_t amountCents;  // two decimals
  int64_t qty;
  Date born;
  bool active;
  Date stampDate;
  int64_t stampSeconds;  // seconds of the day
  int64_t ratioMilli;    // three decimals
  bool hasMemo;
  std::string memo;
};

Row randomRow(Random& rnd, int64_t recno) {
  Row r;
  r.name = randomName(rnd);
  r.amountCents = rnd.between(-99999999, 999999999);
  r.qty = rnd.between(0, 9999999);
  r.born = randomDate(rnd, 1930, 2010);
  r.active = rnd.chance(70);
  r.stampDate = randomDate(rnd, 1995, 2024);
  r.stampSeconds = rnd.between(0, 86399);
  r.ratioMilli = rnd.between(-1000000, 1000000);
  r.hasMemo = recno % 10 == 9;  // every tenth record
  if (r.hasMemo) r.memo = randomMemo(rnd);
  return r;
}

// ---------------------------------------------------------------- byte helpers

void putLe16(uint8_t* p, uint32_t v) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; }
void putLe32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF; }
void putLe64(uint8_t* p, uint64_t v) { for (int i = 0; i < 8; ++i) p[i] = (v >> (8 * i)) & 0xFF; }
void putBe16(uint8_t* p, uint32_t v) { p[0] = (v >> 8) & 0xFF; p[1] = v & 0xFF; }
void putBe32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = (v >> (24 - 8 * i)) & 0xFF; }
void putBe64(uint8_t* p, uint64_t v) { for (int i = 0; i < 8; ++i) p[i] = (v >> (56 - 8 * i)) & 0xFF; }
uint64_t bitsOf(double d) { uint64_t u; std::memcpy(&u, &d, 8); return u; }

// Text right-aligned in a field of spaces, as dBase stores numbers.
void putRight(uint8_t* p, size_t width, const std::string& s) {
  if (s.size() > width) throw std::runtime_error("value too wide: " + s);
  std::memset(p, ' ', width);
  std::memcpy(p + width - s.size(), s.data(), s.size());
}
void putLeftSpaces(uint8_t* p, size_t width, const std::string& s) {
  std::memset(p, ' ', width);
  std::memcpy(p, s.data(), std::min(width, s.size()));
}

std::string decimalText(int64_t scaled, int decimals) {
  const int64_t unit = decimals == 2 ? 100 : 1000;
  const char* sign = scaled < 0 ? "-" : "";
  const int64_t a = scaled < 0 ? -scaled : scaled;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%lld.%0*lld", sign, static_cast<long long>(a / unit), decimals,
                static_cast<long long>(a % unit));
  return buf;
}

class Output {
 public:
  explicit Output(const fs::path& path) : path_(path), tmp_(path.string() + ".part") {
    file_ = std::fopen(tmp_.c_str(), "wb");
    if (!file_) throw std::runtime_error("cannot create " + tmp_.string());
    buffer_.resize(1 << 20);
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  }
  ~Output() { if (file_) std::fclose(file_); }
  void write(const void* p, size_t n) {
    if (std::fwrite(p, 1, n, file_) != n) throw std::runtime_error("write failed: " + tmp_.string());
    offset_ += n;
  }
  void write(const std::vector<uint8_t>& v) { write(v.data(), v.size()); }
  void seekWrite(uint64_t at, const void* p, size_t n) {
    std::fflush(file_);
    std::fseek(file_, static_cast<long>(at), SEEK_SET);
    write(p, n);
    offset_ -= n;
    std::fseek(file_, 0, SEEK_END);
  }
  uint64_t offset() const { return offset_; }
  // Only a finished file gets its real name.
  void commit() {
    if (std::fclose(file_) != 0) throw std::runtime_error("close failed: " + tmp_.string());
    file_ = nullptr;
    fs::rename(tmp_, path_);
  }

 private:
  fs::path path_, tmp_;
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  uint64_t offset_ = 0;
};

struct Manifest {
  std::string table;
  int64_t records = 0, memos = 0, memoBytes = 0, activeCount = 0, qtySum = 0, idSum = 0,
          amountCentsSum = 0;
  std::string firstName, lastName;

  void add(const Row& r) {
    if (records == 0) firstName = r.name;
    lastName = r.name;
    ++records;
    if (r.hasMemo) { ++memos; memoBytes += static_cast<int64_t>(r.memo.size()); }
    activeCount += r.active;
    qtySum += r.qty;
    idSum += records;  // every table numbers its records 1, 2, ... where it has an ID
    amountCentsSum += r.amountCents;
  }
  static std::string hexOf(const std::string& s) {
    std::string out;
    char b[3];
    for (unsigned char c : s) { std::snprintf(b, sizeof b, "%02X", c); out += b; }
    return out;
  }
  void save(const fs::path& path) const {
    std::ofstream f(path);
    f << "table=" << table << "\nrecords=" << records << "\nmemos=" << memos
      << "\nmemo_bytes=" << memoBytes << "\nactive=" << activeCount << "\nqty_sum=" << qtySum
      << "\nid_sum=" << idSum << "\namount_cents_sum=" << amountCentsSum
      << "\nfirst_name_hex=" << hexOf(firstName) << "\nlast_name_hex=" << hexOf(lastName) << "\n";
  }
};

void fixedUpdateDate(uint8_t* header) {  // 2024-01-15: the bytes must not depend on the day we run
  header[1] = 124; header[2] = 1; header[3] = 15;
}

// ---------------------------------------------------------------- dBase III + .dbt

struct DbfField {
  const char* name;
  char type;
  int length;
  int decimals;
};

std::vector<uint8_t> dbfDescriptors(const std::vector<DbfField>& fields) {
  std::vector<uint8_t> out;
  int displacement = 1;
  for (const auto& f : fields) {
    uint8_t d[32] = {};
    std::memcpy(d, f.name, std::strlen(f.name));
    d[11] = static_cast<uint8_t>(f.type);
    putLe32(d + 12, static_cast<uint32_t>(displacement));
    d[16] = static_cast<uint8_t>(f.length);
    d[17] = static_cast<uint8_t>(f.decimals);
    out.insert(out.end(), d, d + 32);
    displacement += f.length;
  }
  out.push_back(0x0D);
  return out;
}

int recordLength(const std::vector<DbfField>& fields) {
  int n = 1;
  for (const auto& f : fields) n += f.length;
  return n;
}

std::string dateText(const Date& d) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d%02d", d.year, d.month, d.day);
  return b;
}

// A dBase III table with its .dbt being written: the header and field descriptors first,
// then the records and their memos, the end-of-file mark and the memo file's next free block
// last. The plain and the wide table are both written through it.
class Dbase3Files {
 public:
  static constexpr size_t kMemoBlock = 512;

  Dbase3Files(const fs::path& dir, const std::string& stem, const std::vector<DbfField>& fields, int64_t count)
      : dbf_(dir / (stem + ".dbf")), dbt_(dir / (stem + ".dbt")), recLen_(recordLength(fields)) {
    const std::vector<uint8_t> descriptors = dbfDescriptors(fields);
    const int headerLen = 32 + static_cast<int>(descriptors.size());
    uint8_t header[32] = {};
    header[0] = 0x83;  // dBase III with memo file
    fixedUpdateDate(header);
    putLe32(header + 4, static_cast<uint32_t>(count));
    putLe16(header + 8, static_cast<uint32_t>(headerLen));
    putLe16(header + 10, static_cast<uint32_t>(recLen_));
    dbf_.write(header, 32);
    dbf_.write(descriptors);
    std::vector<uint8_t> memoHeader(kMemoBlock, 0);
    memoHeader[16] = 0x03;
    dbt_.write(memoHeader);  // next free block patched at the end
  }

  int recordSize() const { return recLen_; }
  void writeRecord(const std::vector<uint8_t>& record) { dbf_.write(record); }
  // Writes text as the next memo (two end marks, whole blocks) and gives its first block.
  uint32_t writeMemo(const std::string& text) {
    const uint32_t first = nextBlock_;
    const size_t blocks = (text.size() + 2 + kMemoBlock - 1) / kMemoBlock;
    block_.assign(blocks * kMemoBlock, 0);
    std::memcpy(block_.data(), text.data(), text.size());
    block_[text.size()] = 0x1A;
    block_[text.size() + 1] = 0x1A;
    dbt_.write(block_);
    nextBlock_ += static_cast<uint32_t>(blocks);
    return first;
  }
  void finish() {
    const uint8_t eof = 0x1A;
    dbf_.write(&eof, 1);
    uint8_t next[4];
    putLe32(next, nextBlock_);
    dbt_.seekWrite(0, next, 4);
    dbt_.commit();
    dbf_.commit();
  }

 private:
  Output dbf_;
  Output dbt_;
  int recLen_;
  uint32_t nextBlock_ = 1;
  std::vector<uint8_t> block_;
};

void writeDbase3(const fs::path& dir, const std::string& stem, int64_t count, uint64_t seed) {
  const std::vector<DbfField> fields = {
      {"NAME", 'C', 30, 0}, {"AMOUNT", 'N', 10, 2}, {"QTY", 'N', 8, 0},
      {"BORN", 'D', 8, 0},  {"ACTIVE", 'L', 1, 0},  {"NOTES", 'M', 10, 0}};
  Dbase3Files files(dir, stem, fields, count);

  Random rnd(seed);
  Manifest manifest;
  manifest.table = stem;
  std::vector<uint8_t> rec(static_cast<size_t>(files.recordSize()));
  for (int64_t i = 0; i < count; ++i) {
    const Row r = randomRow(rnd, i);
    manifest.add(r);
    uint8_t* p = rec.data();
    *p++ = ' ';
    putLeftSpaces(p, 30, r.name); p += 30;
    putRight(p, 10, decimalText(r.amountCents, 2)); p += 10;
    putRight(p, 8, std::to_string(r.qty)); p += 8;
    std::memcpy(p, dateText(r.born).data(), 8); p += 8;
    *p++ = r.active ? 'T' : 'F';
    if (r.hasMemo) {
      putRight(p, 10, std::to_string(files.writeMemo(r.memo)));
    } else {
      std::memset(p, ' ', 10);
    }
    files.writeRecord(rec);
  }
  files.finish();
  manifest.save(dir / (stem + ".manifest"));
}

// ---------------------------------------------------------------- Visual FoxPro + .fpt

void writeVisualFoxPro(const fs::path& dir, const std::string& stem, int64_t count, uint64_t seed) {
  const std::vector<DbfField> fields = {
      {"ID", 'I', 4, 0},    {"PRICE", 'Y', 8, 4},  {"STAMP", 'T', 8, 0},
      {"RATIO", 'B', 8, 3}, {"TITLE", 'C', 30, 0}, {"NOTES", 'M', 4, 0}};
  const int recLen = recordLength(fields);
  std::vector<uint8_t> descriptors = dbfDescriptors(fields);
  descriptors.resize(descriptors.size() + 263, 0);  // the database container back-link
  const int headerLen = 32 + static_cast<int>(descriptors.size());

  Output dbf(dir / (stem + ".dbf"));
  Output fpt(dir / (stem + ".fpt"));
  uint8_t header[32] = {};
  header[0] = 0x30;
  fixedUpdateDate(header);
  putLe32(header + 4, static_cast<uint32_t>(count));
  putLe16(header + 8, static_cast<uint32_t>(headerLen));
  putLe16(header + 10, static_cast<uint32_t>(recLen));
  header[28] = 0x02;  // has a memo file
  header[29] = 0x03;  // Windows ANSI 1252
  dbf.write(header, 32);
  dbf.write(descriptors);

  constexpr uint32_t kBlock = 64;
  std::vector<uint8_t> memoHeader(512, 0);
  putBe16(memoHeader.data() + 6, kBlock);
  fpt.write(memoHeader);
  uint32_t nextBlock = 512 / kBlock;

  Random rnd(seed);
  Manifest manifest;
  manifest.table = stem;
  std::vector<uint8_t> rec(static_cast<size_t>(recLen));
  std::vector<uint8_t> block;
  for (int64_t i = 0; i < count; ++i) {
    const Row r = randomRow(rnd, i);
    manifest.add(r);
    uint8_t* p = rec.data();
    *p++ = ' ';
    putLe32(p, static_cast<uint32_t>(i + 1)); p += 4;
    putLe64(p, static_cast<uint64_t>(r.amountCents * 100)); p += 8;
    const int64_t jd = daysFromCivil(r.stampDate.year, r.stampDate.month, r.stampDate.day) + kUnixToJulianDay;
    putLe32(p, static_cast<uint32_t>(jd));
    putLe32(p + 4, static_cast<uint32_t>(r.stampSeconds * 1000)); p += 8;
    putLe64(p, bitsOf(static_cast<double>(r.ratioMilli) / 1000.0)); p += 8;
    putLeftSpaces(p, 30, r.name); p += 30;
    if (r.hasMemo) {
      putLe32(p, nextBlock);
      const size_t used = 8 + r.memo.size();
      const size_t blocks = (used + kBlock - 1) / kBlock;
      block.assign(blocks * kBlock, 0);
      putBe32(block.data(), 1);  // text
      putBe32(block.data() + 4, static_cast<uint32_t>(r.memo.size()));
      std::memcpy(block.data() + 8, r.memo.data(), r.memo.size());
      fpt.write(block);
      nextBlock += static_cast<uint32_t>(blocks);
    } else {
      putLe32(p, 0);
    }
    dbf.write(rec);
  }
  const uint8_t eof = 0x1A;
  dbf.write(&eof, 1);
  uint8_t next[4];
  putBe32(next, nextBlock);
  fpt.seekWrite(0, next, 4);
  fpt.commit();
  dbf.commit();
  manifest.save(dir / (stem + ".manifest"));
}

// ---------------------------------------------------------------- Paradox 7 + .mb

struct PxField {
  const char* name;
  uint8_t type;
  uint8_t size;  // bytes in the record
};

// Paradox stores numbers big-endian with the sign bit flipped so that bytes sort as values.
void pxLong(uint8_t* p, int32_t v) { putBe32(p, static_cast<uint32_t>(v) ^ 0x80000000u); }
void pxDouble(uint8_t* p, double v) {
  uint64_t b = bitsOf(v);
  b = (b & 0x8000000000000000ull) ? ~b : (b | 0x8000000000000000ull);
  putBe64(p, b);
}

constexpr uint32_t kMbBlock = 4096;
constexpr uint32_t kSubEntries = 64;
constexpr uint32_t kSubDataStart = 12 + 5 * kSubEntries;  // rounded up to 16 below

// Packs short blobs into suballocated blocks of the blob file, as Paradox does for memos
// of a few hundred bytes.
class BlobWriter {
 public:
  explicit BlobWriter(Output& out) : out_(out) {
    std::vector<uint8_t> header(kMbBlock, 0);
    header[0] = 0;
    putLe16(header.data() + 1, 1);
    out_.write(header);
    blockNo_ = 0;
  }
  // Returns the leader's block-offset word (offset | index).
  uint32_t add(const std::string& data, uint16_t mod) {
    const uint32_t units = static_cast<uint32_t>((data.size() + 15) / 16);
    if (blockNo_ == 0 || entries_ == kSubEntries || freeUnit_ + units > kMbBlock / 16) startBlock();
    uint8_t* e = block_.data() + 12 + 5 * entries_;
    e[0] = static_cast<uint8_t>(freeUnit_);
    e[1] = static_cast<uint8_t>(units);
    putLe16(e + 2, mod);
    e[4] = static_cast<uint8_t>(data.size() - (units - 1) * 16);
    std::memcpy(block_.data() + freeUnit_ * 16, data.data(), data.size());
    freeUnit_ += units;
    return blockNo_ * kMbBlock | entries_++;
  }
  void finish() { flush(); }

 private:
  void flush() {
    if (blockNo_ != 0) out_.write(block_);
  }
  void startBlock() {
    flush();
    ++blockNo_;
    block_.assign(kMbBlock, 0);
    block_[0] = 3;
    putLe16(block_.data() + 1, 1);
    entries_ = 0;
    freeUnit_ = (kSubDataStart + 15) / 16;
  }
  Output& out_;
  std::vector<uint8_t> block_;
  uint32_t blockNo_ = 0, entries_ = 0, freeUnit_ = 0;
};

// The header, block size and block count of a Paradox 7 table without a primary key.
struct PxLayout {
  uint32_t recSize = 0, blockSize = 0, perBlock = 0, blocks = 0;
  std::vector<uint8_t> header;
};

PxLayout paradoxLayout(const std::vector<PxField>& fields, int64_t count, const std::string& stem) {
  PxLayout l;
  for (const auto& f : fields) l.recSize += f.size;
  // 4 KiB blocks, doubled up to Paradox's largest (32 KiB) while the 16-bit block numbers
  // cannot reach the last record: only the largest tables need larger ones.
  uint32_t blockKb = 4;
  const auto blocksFor = [&](uint32_t kb) {
    const uint32_t perBlock = (kb * 1024 - 6) / l.recSize;
    return static_cast<uint64_t>((count + perBlock - 1) / perBlock);
  };
  while (blocksFor(blockKb) > 0xFFFF && blockKb < 32) blockKb *= 2;
  if (blocksFor(blockKb) > 0xFFFF) throw std::runtime_error("too many blocks for a Paradox table");
  l.blockSize = blockKb * 1024;
  l.perBlock = (l.blockSize - 6) / l.recSize;
  l.blocks = static_cast<uint32_t>(blocksFor(blockKb));
  const uint32_t blocks = l.blocks;
  const uint16_t n = static_cast<uint16_t>(fields.size());

  // 2 KiB of header hold the narrow tables' field list; a long one takes more 2 KiB steps.
  size_t needed = 0x78 + 2 * n + 4 + 4 * n + 261 + 2 * n + 6;
  for (const auto& f : fields) needed += std::strlen(f.name) + 1;
  uint32_t headerSize = 2048;
  while (headerSize < needed) headerSize += 2048;

  std::vector<uint8_t>& h = l.header;
  h.assign(headerSize, 0);
  putLe16(&h[0x00], l.recSize);
  putLe16(&h[0x02], headerSize);
  h[0x04] = 2;  // table without a primary key
  h[0x05] = static_cast<uint8_t>(blockKb);
  putLe32(&h[0x06], static_cast<uint32_t>(count));
  putLe16(&h[0x0A], blocks);  // blocks in use
  putLe16(&h[0x0C], blocks);  // blocks in the file
  putLe16(&h[0x0E], blocks ? 1 : 0);
  putLe16(&h[0x10], blocks);
  putLe16(&h[0x21], n);
  h[0x29] = 0;  // sort order
  h[0x38] = 0;  // not write protected
  h[0x39] = 12;  // Paradox 7
  putLe16(&h[0x3A], blocks);
  putLe32(&h[0x49], 0);  // auto-increment
  putLe16(&h[0x58], 0x0105);
  putLe16(&h[0x5A], 0x0105);
  putLe32(&h[0x60], 0x584A1234);  // update time: fixed so the bytes stay the same
  putLe16(&h[0x64], n + 1);
  putLe16(&h[0x68], n);
  putLe16(&h[0x6A], 1252);
  size_t at = 0x78;
  for (const auto& f : fields) { h[at++] = f.type; h[at++] = f.size; }
  at += 4 + 4 * n;  // table name pointer, field name pointers: memory addresses, left 0
  const std::string tableName = stem + ".db";
  std::memcpy(&h[at], tableName.data(), tableName.size());
  at += 261;
  for (const auto& f : fields) {
    std::memcpy(&h[at], f.name, std::strlen(f.name));
    at += std::strlen(f.name) + 1;
  }
  for (uint16_t i = 1; i <= n; ++i) { putLe16(&h[at], i); at += 2; }
  const char* sortOrder = "ascii";
  std::memcpy(&h[at], sortOrder, std::strlen(sortOrder));
  at += std::strlen(sortOrder) + 1;
  if (at > headerSize) throw std::runtime_error("Paradox header overflow");
  return l;
}

// Writes the data blocks, each filled in record order by fill(record bytes, record number).
template <typename Fill>
void writeParadoxBlocks(Output& db, const PxLayout& l, int64_t count, Fill fill) {
  std::vector<uint8_t> block(l.blockSize);
  int64_t written = 0;
  for (uint32_t b = 1; b <= l.blocks; ++b) {
    std::fill(block.begin(), block.end(), 0);
    const uint32_t inBlock = static_cast<uint32_t>(std::min<int64_t>(l.perBlock, count - written));
    putLe16(&block[0], b < l.blocks ? b + 1 : 0);
    putLe16(&block[2], b - 1);
    putLe16(&block[4], (inBlock - 1) * l.recSize);
    for (uint32_t j = 0; j < inBlock; ++j, ++written) fill(&block[6 + j * l.recSize], written);
    db.write(block);
  }
}

constexpr uint8_t kPxMemoHead = 10;

// A memo's leader in the record: its first bytes, where the blob sits, its length, its number.
void pxMemoLeader(uint8_t* p, const std::string& memo, BlobWriter& blobs, uint16_t& mod) {
  mod = static_cast<uint16_t>(mod == 0xFFFF ? 1 : mod + 1);
  std::memcpy(p, memo.data(), std::min<size_t>(kPxMemoHead, memo.size()));
  putLe32(p + kPxMemoHead, blobs.add(memo, mod));
  putLe32(p + kPxMemoHead + 4, static_cast<uint32_t>(memo.size()));
  putLe16(p + kPxMemoHead + 8, mod);
}

void writeParadox(const fs::path& dir, const std::string& stem, int64_t count, uint64_t seed) {
  const std::vector<PxField> fields = {
      {"Name", 0x01, 30},  {"ID", 0x04, 4},     {"Amount", 0x06, 8},
      {"Price", 0x05, 8},  {"Born", 0x02, 4},   {"Stamp", 0x15, 8},
      {"Active", 0x09, 1}, {"Notes", 0x0C, kPxMemoHead + 10}};
  const PxLayout layout = paradoxLayout(fields, count, stem);

  Output db(dir / (stem + ".db"));
  Output mb(dir / (stem + ".mb"));
  db.write(layout.header);
  BlobWriter blobs(mb);

  Random rnd(seed);
  Manifest manifest;
  manifest.table = stem;
  uint16_t mod = 0;
  writeParadoxBlocks(db, layout, count, [&](uint8_t* p, int64_t written) {
    const Row r = randomRow(rnd, written);
    manifest.add(r);
    std::memcpy(p, r.name.data(), r.name.size()); p += 30;
    pxLong(p, static_cast<int32_t>(written + 1)); p += 4;
    pxDouble(p, static_cast<double>(r.ratioMilli) / 1000.0); p += 8;
    pxDouble(p, static_cast<double>(r.amountCents) / 100.0); p += 8;
    pxLong(p, static_cast<int32_t>(daysFromCivil(r.born.year, r.born.month, r.born.day) + kUnixToDayOne)); p += 4;
    const int64_t day = daysFromCivil(r.stampDate.year, r.stampDate.month, r.stampDate.day) + kUnixToDayOne;
    pxDouble(p, static_cast<double>(day * 86400000 + r.stampSeconds * 1000)); p += 8;
    *p++ = r.active ? 0x81 : 0x80;
    if (r.hasMemo) pxMemoLeader(p, r.memo, blobs, mod);
  });
  blobs.finish();
  mb.commit();
  db.commit();
  manifest.save(dir / (stem + ".manifest"));
}

// ---------------------------------------------------------------- wide records

// What a field of a wide table holds; each appears in turn, the first of each kind is
// summed in the manifest.
enum class WideKind { Name, Code, Words, Amount, Price, Qty, Ratio, Small, Born, Clock, Stamp, Active, Memo };

struct WideField {
  std::string name;
  WideKind kind;
  int width;     // dBase: bytes; Paradox: alpha size
  int decimals;  // dBase numbers
};

// Numbers print with up to four decimals.
std::string scaledText(int64_t scaled, int decimals) {
  if (decimals == 0) return std::to_string(scaled);
  int64_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  const int64_t a = scaled < 0 ? -scaled : scaled;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%lld.%0*lld", scaled < 0 ? "-" : "", static_cast<long long>(a / unit),
                decimals, static_cast<long long>(a % unit));
  return buf;
}

std::string randomCode(Random& rnd, int width) {
  std::string s;
  s += static_cast<char>('A' + rnd.between(0, 25));
  s += static_cast<char>('A' + rnd.between(0, 25));
  s += '-';
  while (static_cast<int>(s.size()) < width) s += static_cast<char>('0' + rnd.between(0, 9));
  return s;
}

std::string randomWords(Random& rnd, int width) {
  std::string s = kWords[rnd.next() % kWords.size()];
  while (rnd.chance(60)) {
    const std::string& w = kWords[rnd.next() % kWords.size()];
    if (static_cast<int>(s.size() + 1 + w.size()) > width) break;
    s += " " + w;
  }
  if (static_cast<int>(s.size()) > width) s.resize(static_cast<size_t>(width));
  return s;
}

// One drawn value: text, a scaled integer, a date, a time of day; blank when absent.
struct WideValue {
  bool blank = false;
  std::string text;
  int64_t scaled = 0;
  Date date{};
  int64_t seconds = 0;
};

int blankPercent(WideKind k, bool first) {
  if (first && (k == WideKind::Name || k == WideKind::Active)) return 0;
  switch (k) {
    case WideKind::Name: return 2;
    case WideKind::Code: return 10;
    case WideKind::Words: return 20;
    case WideKind::Ratio: return 10;
    case WideKind::Active: case WideKind::Memo: return 0;
    default: return 5;
  }
}

WideValue drawWide(Random& rnd, const WideField& f, bool first, int64_t recno) {
  WideValue v;
  if (f.kind == WideKind::Memo) {
    v.blank = recno % 10 != 9;  // every tenth record
    if (!v.blank) v.text = randomMemo(rnd);
    return v;
  }
  const int blanks = blankPercent(f.kind, first);
  v.blank = blanks > 0 && rnd.chance(blanks);
  if (v.blank) return v;
  switch (f.kind) {
    case WideKind::Name: v.text = randomName(rnd); break;
    case WideKind::Code: v.text = randomCode(rnd, f.width); break;
    case WideKind::Words: v.text = randomWords(rnd, f.width); break;
    case WideKind::Amount: case WideKind::Price: v.scaled = rnd.between(-99999999, 999999999); break;
    case WideKind::Qty: v.scaled = rnd.between(0, 9999999); break;
    case WideKind::Ratio: v.scaled = rnd.between(-9999999, 99999999); break;
    case WideKind::Small: v.scaled = rnd.between(-99, 999); break;
    case WideKind::Born: v.date = randomDate(rnd, 1930, 2010); break;
    case WideKind::Clock: v.seconds = rnd.between(0, 86399); break;
    case WideKind::Stamp: v.date = randomDate(rnd, 1995, 2024); v.seconds = rnd.between(0, 86399); break;
    case WideKind::Active: v.scaled = rnd.chance(70); break;
    case WideKind::Memo: break;
  }
  if (f.kind == WideKind::Name && static_cast<int>(v.text.size()) > f.width) v.text.resize(static_cast<size_t>(f.width));
  return v;
}

bool isNumber(WideKind k) {
  return k == WideKind::Amount || k == WideKind::Price || k == WideKind::Qty || k == WideKind::Ratio ||
         k == WideKind::Small;
}

// Counts and sums of a wide table, for the independent readers to confirm.
struct WideManifest {
  std::string table;
  int64_t records = 0, fields = 0, memos = 0, memoBytes = 0, activeCount = 0, qtySum = 0,
          amountCentsSum = 0, blankNumbers = 0, blankDates = 0;
  std::string firstName, lastName;

  void add(const WideField& f, bool first, const WideValue& v) {
    if (f.kind == WideKind::Memo) {
      if (!v.blank) { ++memos; memoBytes += static_cast<int64_t>(v.text.size()); }
      return;
    }
    if (v.blank) {
      blankNumbers += isNumber(f.kind);
      blankDates += f.kind == WideKind::Born;
      return;
    }
    if (!first) return;
    if (f.kind == WideKind::Name) { if (records == 1) firstName = v.text; lastName = v.text; }
    if (f.kind == WideKind::Qty) qtySum += v.scaled;
    if (f.kind == WideKind::Amount) amountCentsSum += v.scaled;
    if (f.kind == WideKind::Active) activeCount += v.scaled;
  }
  void save(const fs::path& path) const {
    std::ofstream f(path);
    f << "table=" << table << "\nrecords=" << records << "\nfields=" << fields << "\nmemos=" << memos
      << "\nmemo_bytes=" << memoBytes << "\nactive=" << activeCount << "\nqty_sum=" << qtySum
      << "\namount_cents_sum=" << amountCentsSum << "\nblank_numbers=" << blankNumbers
      << "\nblank_dates=" << blankDates << "\nfirst_name_hex=" << Manifest::hexOf(firstName)
      << "\nlast_name_hex=" << Manifest::hexOf(lastName) << "\n";
  }
};

struct WideKindSpec {
  const char* dbfName;
  const char* pxName;
  WideKind kind;
  int width, decimals;
};

// dBase III: nine kinds eleven times over and one memo: 100 fields, 803-byte records.
std::vector<WideField> wideDbaseFields() {
  static const std::vector<WideKindSpec> cycle = {
      {"NAME", "", WideKind::Name, 16, 0},     {"CODE", "", WideKind::Code, 6, 0},
      {"AMOUNT", "", WideKind::Amount, 10, 2}, {"QTY", "", WideKind::Qty, 7, 0},
      {"RATIO", "", WideKind::Ratio, 9, 4},    {"SMALL", "", WideKind::Small, 3, 0},
      {"BORN", "", WideKind::Born, 8, 0},      {"ACTIVE", "", WideKind::Active, 1, 0},
      {"WORDS", "", WideKind::Words, 12, 0}};
  std::vector<WideField> out;
  for (int c = 1; c <= 11; ++c) {
    for (const auto& k : cycle) {
      char name[16];
      std::snprintf(name, sizeof name, "%s%02d", k.dbfName, c);
      out.push_back({name, k.kind, k.width, k.decimals});
    }
  }
  out.push_back({"NOTES", WideKind::Memo, 10, 0});
  return out;
}

// Paradox: eleven kinds nine times over and one memo: 100 fields, 677-byte records.
std::vector<WideField> wideParadoxFields() {
  static const std::vector<WideKindSpec> cycle = {
      {"", "Name", WideKind::Name, 16, 0},   {"", "Code", WideKind::Code, 6, 0},
      {"", "Words", WideKind::Words, 12, 0}, {"", "Amount", WideKind::Amount, 0, 0},
      {"", "Price", WideKind::Price, 0, 0},  {"", "Qty", WideKind::Qty, 0, 0},
      {"", "Small", WideKind::Small, 0, 0},  {"", "Born", WideKind::Born, 0, 0},
      {"", "Clock", WideKind::Clock, 0, 0},  {"", "Stamp", WideKind::Stamp, 0, 0},
      {"", "Active", WideKind::Active, 0, 0}};
  std::vector<WideField> out;
  for (int c = 1; c <= 9; ++c) {
    for (const auto& k : cycle) {
      char name[16];
      std::snprintf(name, sizeof name, "%s%02d", k.pxName, c);
      out.push_back({name, k.kind, k.width, 0});
    }
  }
  out.push_back({"Notes", WideKind::Memo, 0, 0});
  return out;
}

// The first field of each kind is the one the manifest sums.
std::vector<bool> firstOfKind(const std::vector<WideField>& fields) {
  std::vector<bool> first;
  std::vector<WideKind> seen;
  for (const auto& f : fields) {
    const bool isFirst = std::find(seen.begin(), seen.end(), f.kind) == seen.end();
    if (isFirst) seen.push_back(f.kind);
    first.push_back(isFirst);
  }
  return first;
}

void writeWideDbase(const fs::path& dir, const std::string& stem, int64_t count, uint64_t seed) {
  const std::vector<WideField> wide = wideDbaseFields();
  const std::vector<bool> first = firstOfKind(wide);
  std::vector<DbfField> fields;
  for (const auto& f : wide) {
    const char type = f.kind == WideKind::Memo ? 'M' : f.kind == WideKind::Born ? 'D'
                      : f.kind == WideKind::Active ? 'L' : isNumber(f.kind) ? 'N' : 'C';
    fields.push_back({f.name.c_str(), type, f.width, f.decimals});
  }
  Dbase3Files files(dir, stem, fields, count);

  Random rnd(seed);
  WideManifest manifest;
  manifest.table = stem;
  manifest.fields = static_cast<int64_t>(wide.size());
  std::vector<uint8_t> rec(static_cast<size_t>(files.recordSize()));
  for (int64_t i = 0; i < count; ++i) {
    ++manifest.records;
    uint8_t* p = rec.data();
    *p++ = ' ';
    for (size_t k = 0; k < wide.size(); ++k) {
      const WideField& f = wide[k];
      WideValue v = drawWide(rnd, f, first[k], i);
      // dBase pads text with spaces, so a text cut before a space keeps none of its own.
      if (f.kind == WideKind::Name || f.kind == WideKind::Words) {
        while (!v.text.empty() && v.text.back() == ' ') v.text.pop_back();
      }
      manifest.add(f, first[k], v);
      const size_t w = static_cast<size_t>(f.width);
      if (v.blank) {
        std::memset(p, ' ', w);
      } else if (f.kind == WideKind::Memo) {
        putRight(p, w, std::to_string(files.writeMemo(v.text)));
      } else if (f.kind == WideKind::Born) {
        std::memcpy(p, dateText(v.date).data(), 8);
      } else if (f.kind == WideKind::Active) {
        *p = v.scaled ? 'T' : 'F';
      } else if (isNumber(f.kind)) {
        putRight(p, w, scaledText(v.scaled, f.decimals));
      } else {
        putLeftSpaces(p, w, v.text);
      }
      p += w;
    }
    files.writeRecord(rec);
  }
  files.finish();
  manifest.save(dir / (stem + ".manifest"));
}

void pxShort(uint8_t* p, int16_t v) { putBe16(p, static_cast<uint16_t>(v) ^ 0x8000u); }

void writeWideParadox(const fs::path& dir, const std::string& stem, int64_t count, uint64_t seed) {
  const std::vector<WideField> wide = wideParadoxFields();
  const std::vector<bool> first = firstOfKind(wide);
  std::vector<PxField> fields;
  for (const auto& f : wide) {
    switch (f.kind) {
      case WideKind::Name: case WideKind::Code: case WideKind::Words:
        fields.push_back({f.name.c_str(), 0x01, static_cast<uint8_t>(f.width)}); break;
      case WideKind::Amount: case WideKind::Ratio: fields.push_back({f.name.c_str(), 0x06, 8}); break;
      case WideKind::Price: fields.push_back({f.name.c_str(), 0x05, 8}); break;
      case WideKind::Qty: fields.push_back({f.name.c_str(), 0x04, 4}); break;
      case WideKind::Small: fields.push_back({f.name.c_str(), 0x03, 2}); break;
      case WideKind::Born: fields.push_back({f.name.c_str(), 0x02, 4}); break;
      case WideKind::Clock: fields.push_back({f.name.c_str(), 0x14, 4}); break;
      case WideKind::Stamp: fields.push_back({f.name.c_str(), 0x15, 8}); break;
      case WideKind::Active: fields.push_back({f.name.c_str(), 0x09, 1}); break;
      case WideKind::Memo: fields.push_back({f.name.c_str(), 0x0C, kPxMemoHead + 10}); break;
    }
  }
  const PxLayout layout = paradoxLayout(fields, count, stem);

  Output db(dir / (stem + ".db"));
  Output mb(dir / (stem + ".mb"));
  db.write(layout.header);
  BlobWriter blobs(mb);

  Random rnd(seed);
  WideManifest manifest;
  manifest.table = stem;
  manifest.fields = static_cast<int64_t>(wide.size());
  uint16_t mod = 0;
  writeParadoxBlocks(db, layout, count, [&](uint8_t* p, int64_t recno) {
    ++manifest.records;
    for (size_t k = 0; k < wide.size(); ++k) {
      const WideField& f = wide[k];
      const WideValue v = drawWide(rnd, f, first[k], recno);
      manifest.add(f, first[k], v);
      const uint8_t size = fields[k].size;
      if (!v.blank) {  // a blank stays all zero bytes: Paradox's empty value
        switch (f.kind) {
          case WideKind::Name: case WideKind::Code: case WideKind::Words:
            std::memcpy(p, v.text.data(), v.text.size()); break;
          case WideKind::Amount: case WideKind::Price: pxDouble(p, static_cast<double>(v.scaled) / 100.0); break;
          case WideKind::Ratio: pxDouble(p, static_cast<double>(v.scaled) / 10000.0); break;
          case WideKind::Qty: pxLong(p, static_cast<int32_t>(v.scaled)); break;
          case WideKind::Small: pxShort(p, static_cast<int16_t>(v.scaled)); break;
          case WideKind::Born:
            pxLong(p, static_cast<int32_t>(daysFromCivil(v.date.year, v.date.month, v.date.day) + kUnixToDayOne));
            break;
          case WideKind::Clock: pxLong(p, static_cast<int32_t>(v.seconds * 1000)); break;
          case WideKind::Stamp: {
            const int64_t day = daysFromCivil(v.date.year, v.date.month, v.date.day) + kUnixToDayOne;
            pxDouble(p, static_cast<double>(day * 86400000 + v.seconds * 1000));
            break;
          }
          case WideKind::Active: *p = v.scaled ? 0x81 : 0x80; break;
          case WideKind::Memo: pxMemoLeader(p, v.text, blobs, mod); break;
        }
      }
      p += size;
    }
  });
  blobs.finish();
  mb.commit();
  db.commit();
  manifest.save(dir / (stem + ".manifest"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUTDIR RECORDS d3|vfp|px|dw|pw...\n", argv[0]);
    return 2;
  }
  try {
    const fs::path dir = argv[1];
    const int64_t count = std::stoll(argv[2]);
    fs::create_directories(dir);
    const std::string suffix = count % 1000000 == 0 ? std::to_string(count / 1000000) + "m"
                               : count % 1000 == 0  ? std::to_string(count / 1000) + "k"
                                                    : std::to_string(count);
    for (int i = 3; i < argc; ++i) {
      const std::string kind = argv[i];
      if (kind == "d3") writeDbase3(dir, "d3_" + suffix, count, 0x4B6F727661310001ull);
      else if (kind == "vfp") writeVisualFoxPro(dir, "vfp_" + suffix, count, 0x4B6F727661310002ull);
      else if (kind == "px") writeParadox(dir, "px_" + suffix, count, 0x4B6F727661310003ull);
      else if (kind == "dw") writeWideDbase(dir, "dw_" + suffix, count, 0x4B6F727661310004ull);
      else if (kind == "pw") writeWideParadox(dir, "pw_" + suffix, count, 0x4B6F727661310005ull);
      else throw std::runtime_error("unknown table kind: " + kind);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_tables: %s\n", e.what());
    return 1;
  }
  return 0;
}
