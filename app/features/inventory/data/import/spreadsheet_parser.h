#pragma once
// Reading a product list out of a spreadsheet file: CSV text or an Excel
// workbook (.xlsx streamed sheet by sheet; the older .xls through FreeXL, in
// a short-lived process of its own, qiro_xls_reader, so that a crafted file
// can fail or crash only that process).
// The result is a table of UTF-8 texts, a header row and data rows that all
// have exactly the header's width. Pure and synchronous: nothing is shown or
// stored, and failures come back as the result's error with one of three
// codes that the import screen turns into messages.
//
// Hostile files are bounded: a read or XML error in any member of a workbook
// ends the parse; a cell holds at most 32,767 characters (the format's own
// limit); the cells of a file expand to at most 64 MiB (each counted with a
// small overhead), counting the empty cells that fill every row out to the
// sheet's width, and the shared-string table to at most 1,000,000 strings
// and 64 MiB; a cell reference past the last column, XFD, is malformed. Each
// fails with PARSE_FAILED and a detail saying which bound; a sheet refused
// for its width says so (`tooWide`), and a file refused for its size too
// (`tooLarge`).
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qiro {

struct SpreadsheetData {
  std::vector<std::string> headers;            // trimmed; a blank header is ""
  std::vector<std::vector<std::string>> rows;  // each exactly headers.size() wide, trimmed

  bool operator==(const SpreadsheetData&) const = default;
};

enum class SpreadsheetParseCode {
  EmptyFile,    // "EMPTY_FILE": the file has no bytes
  NoRows,       // "NO_ROWS": no sheet with a row, or nothing but a header
  ParseFailed,  // "PARSE_FAILED": the file could not be read
};

// The failure of a parse (the error side of the parser's result).
struct SpreadsheetParseException {
  SpreadsheetParseCode code = SpreadsheetParseCode::ParseFailed;
  // What was wrong, in English, for the log ("a cell is longer than 32767
  // characters"); empty when nothing more is known.
  std::string detail;
  // The file's reader failed or stopped on it (an .xls file, read in a
  // process of its own): the file cannot be read as it is.
  bool unreadable = false;
  // The sheet is too wide for its rows: its rows, each as wide as the
  // sheet, would expand past the bound on cells (a stray cell far to the
  // right on every row, a header of thousands of empty columns).
  bool tooWide = false;
  // The file is larger than an import reads: its bytes or its cells pass
  // 64 MiB, its shared strings 1,000,000 or 64 MiB, a member of the
  // workbook 512 MiB once decompressed.
  bool tooLarge = false;

  // "EMPTY_FILE", "NO_ROWS" or "PARSE_FAILED".
  std::string_view codeText() const;
  bool operator==(const SpreadsheetParseException&) const = default;
};

using SpreadsheetResult = std::expected<SpreadsheetData, SpreadsheetParseException>;

struct SpreadsheetParser {
  // The file name is used only for its extension (any case): ".csv" is read
  // as CSV, ".xlsx" and ".xls" as a workbook; any other name as a workbook
  // first and, when that fails in any way, as CSV.
  static SpreadsheetResult parse(std::string_view bytes, std::string_view fileName);

  // The refusal of a file of `size` bytes under this name when no parse of
  // it reads that much (`tooLarge`): a CSV file past 64 MiB, any other past
  // 512 MiB, what one member of a workbook may decompress to. `parse`
  // refuses such bytes; a caller that knows only a file's size refuses it
  // before reading it.
  static std::optional<SpreadsheetParseException> refusedForSize(std::uint64_t size, std::string_view fileName);

  // The single readers, for callers that know the format.
  static SpreadsheetResult parseCsv(std::string_view bytes);
  static SpreadsheetResult parseWorkbook(std::string_view bytes);

  // The program that reads .xls files (qiro_xls_reader): by default the one
  // beside the application's executable; tests name their own.
  static void setXlsReaderPath(std::string path);

  // Removes Unicode White_Space and the byte-order mark U+FEFF from both ends
  // of UTF-8 text (QString::trimmed would keep U+FEFF).
  static std::string_view trim(std::string_view text);

  // A real number as cells show it: the shortest decimal form that reads back
  // to the same value, ".0" kept on whole numbers (3000 -> "3000.0"), and an
  // exponent below 1e-6 and from 1e21 up ("1.5e-7", "1e+21").
  static std::string formatReal(double value);
};

}  // namespace qiro
