// qiro_xls_reader: reads the cells of an .xls workbook with FreeXL in a
// process of its own, so that a crafted file can fail or crash only this
// process. The application runs it with the path of a private copy of the
// file and reads its standard output:
//
//   {"rows": [[cell, ...], ...]}   the first sheet with a value, row by row
//   {"noRows": true}               no sheet has a value
//
// A cell is null (empty), {"i": integer}, {"d": real}, {"dt": "YYYY-MM-DD
// HH:MM:SS"} or {"s": text}. Exit status 0 with one of these; 2 when FreeXL
// cannot read the file; 3 when the sheet's cells expand to more than 64 MiB
// (each cell and row counted with an overhead, as the application counts
// them); 64 on a wrong command line. Texts that are not UTF-8
// are written with U+FFFD in place of the bad bytes.
#include <freexl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>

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
    for (unsigned int r = 0; r < rowCount; ++r) {
      nlohmann::json row = nlohmann::json::array();
      bytes += kRowOverhead;
      for (unsigned short c = 0; c < columnCount; ++c) {
        FreeXL_CellValue cell;
        if (freexl_get_cell_value(xls.get(), r, c, &cell) != FREEXL_OK) return kUnreadable;
        bytes += kCellOverhead + (hasText(cell) ? std::strlen(cell.value.text_value) : 8);
        if (bytes > kMaxBytes) return kTooLarge;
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
