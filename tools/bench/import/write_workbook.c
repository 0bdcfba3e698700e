/* Writes the import benchmark's workbook: bench_import_workbook PATH ROWS.
 * The template's nine columns, with names, prices, counts and an IMEI on
 * every tenth row; texts as shared strings, as spreadsheet programs write
 * them. A program of its own (in C, so the benchmark's *.cpp glob leaves it
 * out): libxlsxwriter's zip functions carry the same names as QuaZip's. */
#include <stdio.h>
#include <stdlib.h>
#include <xlsxwriter.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int rows = atoi(argv[2]);
  lxw_workbook* wb = workbook_new(argv[1]);
  if (wb == NULL) return 1;
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Products");
  const char* headers[] = {"Name", "Cost price", "Selling price", "Quantity", "Low stock alert",
                           "Category", "Unit", "Min price", "IMEI"};
  for (int c = 0; c < 9; ++c) worksheet_write_string(ws, 0, (lxw_col_t)c, headers[c], NULL);
  const char* categories[] = {"Food", "Phones", "Drinks", "Hygiene"};
  char name[64];
  for (int r = 1; r <= rows; ++r) {
    const lxw_row_t row = (lxw_row_t)r;
    snprintf(name, sizeof name, "Product number %d", r);
    worksheet_write_string(ws, row, 0, name, NULL);
    worksheet_write_number(ws, row, 1, 1000 + r % 5000, NULL);
    worksheet_write_number(ws, row, 2, 1250.5 + r % 6000, NULL);
    worksheet_write_number(ws, row, 3, r % 40, NULL);
    worksheet_write_number(ws, row, 4, 5, NULL);
    worksheet_write_string(ws, row, 5, categories[r % 4], NULL);
    worksheet_write_string(ws, row, 6, "piece", NULL);
    worksheet_write_number(ws, row, 7, 1100 + r % 5000, NULL);
    if (r % 10 == 0) worksheet_write_string(ws, row, 8, "356938035643809", NULL);
  }
  return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
