// qiro_xls_reader: reads the cells of an .xls workbook with FreeXL in a
// process of its own, so that a crafted file can fail or crash only this
// process. The application runs it with the path of a private copy of the
// file and reads its standard output:
//
//   {"rows": [[cell, ...], ...]}   the first sheet with a value, row by row
//   {"noRows": true}               no sheet has a value
//
// A cell is null (empty), {"i": integer}, {"d": real}, {"dt": "YYYY-MM-DD
// HH:MM:SS"}, {"s": text} or {"b": true or false}. FreeXL does not read
// boolean cells as such (a BOOLERR record comes back as the integer 0 or 1,
// a formula such as TRUE(), which some spreadsheet programs write for a
// boolean, as nothing): they are read from the sheet's records here. Exit status 0 with one of these; 2 when FreeXL
// cannot read the file; 3 when the sheet's cells expand to more than 64 MiB
// (each cell and row counted with an overhead, as the application counts
// them); 64 on a wrong command line. Texts that are not UTF-8
// are written with U+FFFD in place of the bad bytes.
#include <freexl.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

constexpr int kUnreadable = 2;
constexpr int kTooLarge = 3;
constexpr int kUsage = 64;
constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
constexpr std::size_t kCellOverhead = 16;
constexpr std::size_t kRowOverhead = 24;

class Workbook {
 public:
  Workbook() = default;
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;
  ~Workbook() {
    if (handle_ != nullptr) freexl_close(handle_);
  }
  const void** out() { return &handle_; }
  const void* get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
};

// The value is a union: only these kinds hold a text.
bool hasText(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_TIME:
      return cell.value.text_value != nullptr;
    default:
      return false;
  }
}

nlohmann::json cellJson(const FreeXL_CellValue& cell) {
  const char* text = hasText(cell) ? cell.value.text_value : "";
  switch (cell.type) {
    case FREEXL_CELL_INT:
      return {{"i", cell.value.int_value}};
    case FREEXL_CELL_DOUBLE:
      return {{"d", cell.value.double_value}};
    case FREEXL_CELL_DATETIME:
      return {{"dt", text}};
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_TIME:
      return {{"s", text}};
    default:
      return nullptr;
  }
}

// ---- Boolean cells, read from the workbook's records ----------------------

using Bytes = std::string;

std::uint32_t le32(const Bytes& b, std::size_t at) {
  if (at + 4 > b.size()) return 0xFFFFFFFF;
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t le16(const Bytes& b, std::size_t at) {
  if (at + 2 > b.size()) return 0xFFFF;
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFA;  // and every special value above it

// The workbook stream ("Workbook", or "Book" in older files) of a compound
// file; nullopt when the file is not laid out as one. Every offset and chain
// is checked: a chain longer than the file's sectors ends the read.
std::optional<Bytes> workbookStream(const Bytes& file) {
  if (file.size() < 512) return std::nullopt;
  const unsigned shift = le16(file, 30);
  const unsigned miniShift = le16(file, 32);
  if ((shift != 9 && shift != 12) || miniShift != 6) return std::nullopt;
  const std::size_t sector = std::size_t(1) << shift;
  const std::size_t miniSector = std::size_t(1) << miniShift;
  const std::size_t sectors = file.size() / sector;
  auto sectorAt = [&](std::uint32_t i) -> std::optional<std::size_t> {
    if (i >= kEndOfChain || (std::size_t(i) + 1) * sector + sector > file.size()) return std::nullopt;
    return (std::size_t(i) + 1) * sector;
  };
  // The FAT: its sectors are named by the header's 109 entries, then by the DIFAT chain.
  std::vector<std::uint32_t> fatSectors;
  const std::uint32_t fatCount = le32(file, 44);
  for (std::size_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i) fatSectors.push_back(le32(file, 76 + 4 * i));
  std::uint32_t difat = le32(file, 68);
  for (std::size_t steps = 0; fatSectors.size() < fatCount && difat < kEndOfChain; ++steps) {
    const auto at = sectorAt(difat);
    if (!at || steps > sectors) return std::nullopt;
    for (std::size_t i = 0; i + 1 < sector / 4 && fatSectors.size() < fatCount; ++i) {
      fatSectors.push_back(le32(file, *at + 4 * i));
    }
    difat = le32(file, *at + sector - 4);
  }
  std::vector<std::uint32_t> fat;
  for (const std::uint32_t s : fatSectors) {
    const auto at = sectorAt(s);
    if (!at) return std::nullopt;
    for (std::size_t i = 0; i < sector / 4; ++i) fat.push_back(le32(file, *at + 4 * i));
  }
  auto chain = [&](std::uint32_t start, std::size_t limit) -> std::optional<Bytes> {
    Bytes out;
    for (std::size_t steps = 0; start < kEndOfChain && out.size() < limit; ++steps) {
      const auto at = sectorAt(start);
      if (!at || steps > sectors || start >= fat.size()) return std::nullopt;
      out.append(file, *at, sector);
      start = fat[start];
    }
    if (out.size() > limit) out.resize(limit);
    return out;
  };
  const auto directory = chain(le32(file, 48), file.size());
  if (!directory) return std::nullopt;
  std::optional<std::pair<std::uint32_t, std::size_t>> root, book;
  for (std::size_t at = 0; at + 128 <= directory->size(); at += 128) {
    const unsigned nameBytes = le16(*directory, at + 64);
    const auto type = static_cast<unsigned char>((*directory)[at + 66]);
    std::string name;
    for (std::size_t i = 0; i + 2 < nameBytes && i < 62; i += 2) name.push_back((*directory)[at + i]);
    const std::pair<std::uint32_t, std::size_t> stream{le32(*directory, at + 116), le32(*directory, at + 120)};
    if (type == 5 && !root) root = stream;
    if (type == 2 && (name == "Workbook" || name == "Book") && !book) book = stream;
  }
  if (!book) return std::nullopt;
  if (book->second >= le32(file, 56)) return chain(book->first, book->second);
  // A small stream lives in the mini stream, which the root entry holds.
  if (!root) return std::nullopt;
  const auto mini = chain(root->first, root->second);
  const auto miniFatBytes = chain(le32(file, 60), file.size());
  if (!mini || !miniFatBytes) return std::nullopt;
  Bytes out;
  std::uint32_t at = book->first;
  for (std::size_t steps = 0; at < kEndOfChain && out.size() < book->second; ++steps) {
    const std::size_t offset = std::size_t(at) * miniSector;
    if (steps > mini->size() / miniSector || offset + miniSector > mini->size()) return std::nullopt;
    out.append(*mini, offset, miniSector);
    at = le32(*miniFatBytes, std::size_t(at) * 4);
  }
  if (out.size() < book->second) return std::nullopt;
  out.resize(book->second);
  return out;
}

// The boolean cells of the workbook's sheet number `sheet` (in the order of
// its sheet records), by row and column: BOOLERR records that hold a boolean
// rather than an error, and formulas whose last result is a boolean.
std::map<std::pair<unsigned, unsigned>, bool> sheetBooleans(const Bytes& stream, unsigned sheet) {
  std::map<std::pair<unsigned, unsigned>, bool> found;
  constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kBoundSheet = 0x0085, kBoolErr = 0x0205,
                          kFormula = 0x0006;
  std::vector<std::uint32_t> sheets;
  std::size_t at = 0;
  while (at + 4 <= stream.size()) {
    const std::uint16_t type = le16(stream, at);
    const std::uint16_t length = le16(stream, at + 2);
    if (type == kBoundSheet && length >= 4) sheets.push_back(le32(stream, at + 4));
    if (type == kEof) break;
    at += 4 + std::size_t(length);
  }
  if (sheet >= sheets.size()) return found;
  at = sheets[sheet];
  int depth = 0;
  while (at + 4 <= stream.size()) {
    const std::uint16_t type = le16(stream, at);
    const std::uint16_t length = le16(stream, at + 2);
    const std::size_t body = at + 4;
    if (body + length > stream.size()) break;
    if (type == kBof) {
      ++depth;
    } else if (type == kEof) {
      if (--depth <= 0) break;
    } else if (depth == 1 && type == kBoolErr && length >= 8) {
      if (stream[body + 7] == 0) found[{le16(stream, body), le16(stream, body + 2)}] = stream[body + 6] != 0;
    } else if (depth == 1 && type == kFormula && length >= 14) {
      // The result: a boolean is 0x01 in its first byte, the value in its
      // third, and 0xFFFF in its last two.
      const auto result = [&](std::size_t i) { return static_cast<unsigned char>(stream[body + 6 + i]); };
      if (result(6) == 0xFF && result(7) == 0xFF && result(0) == 0x01) {
        found[{le16(stream, body), le16(stream, body + 2)}] = result(2) != 0;
      }
    }
    if (depth == 0) break;  // not a sheet's first record
    at = body + length;
  }
  return found;
}

std::map<std::pair<unsigned, unsigned>, bool> booleansOf(const char* path, unsigned sheet) {
  std::ifstream in(path, std::ios::binary);
  const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto stream = workbookStream(file);
  return stream ? sheetBooleans(*stream, sheet) : std::map<std::pair<unsigned, unsigned>, bool>{};
}

// Stops a runaway read: a minute of processor time at most.
void limitSelf() {
  rlimit cpu{60, 60};
  setrlimit(RLIMIT_CPU, &cpu);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: qiro_xls_reader FILE\n";
    return kUsage;
  }
  limitSelf();
  Workbook xls;
  if (freexl_open(argv[1], xls.out()) != FREEXL_OK) return kUnreadable;
  unsigned int sheets = 0;
  if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) return kUnreadable;
  for (unsigned int s = 0; s < sheets && s <= std::numeric_limits<unsigned short>::max(); ++s) {
    if (freexl_select_active_worksheet(xls.get(), static_cast<unsigned short>(s)) != FREEXL_OK) return kUnreadable;
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_worksheet_dimensions(xls.get(), &rowCount, &columnCount) != FREEXL_OK) return kUnreadable;
    nlohmann::json rows = nlohmann::json::array();
    bool anyValue = false;
    std::size_t bytes = 0;
    const auto booleans = booleansOf(argv[1], s);
    for (unsigned int r = 0; r < rowCount; ++r) {
      nlohmann::json row = nlohmann::json::array();
      bytes += kRowOverhead;
      for (unsigned short c = 0; c < columnCount; ++c) {
        FreeXL_CellValue cell;
        if (freexl_get_cell_value(xls.get(), r, c, &cell) != FREEXL_OK) return kUnreadable;
        bytes += kCellOverhead + (hasText(cell) ? std::strlen(cell.value.text_value) : 8);
        if (bytes > kMaxBytes) return kTooLarge;
        // FreeXL reads a BOOLERR boolean as the integer 0 or 1, a boolean formula as nothing.
        const auto boolean = booleans.empty() ? booleans.end() : booleans.find({r, c});
        if (boolean != booleans.end()) {
          row.push_back({{"b", boolean->second}});
          anyValue = true;
          continue;
        }
        row.push_back(cellJson(cell));
        anyValue = anyValue || cell.type != FREEXL_CELL_NULL;
      }
      rows.push_back(std::move(row));
    }
    if (anyValue) {
      std::cout << nlohmann::json{{"rows", std::move(rows)}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      std::cout.flush();
      return std::cout ? 0 : kUnreadable;
    }
  }
  std::cout << R"({"noRows":true})";
  std::cout.flush();
  return std::cout ? 0 : kUnreadable;
}
