/* The export benchmark's baseline: bench_export_workbook PATH SALES ITEMS
 * writes the same cells as the export's workbook (a "Sales" and an "Items
 * sold" sheet, texts as shared strings, numbers as numbers) with
 * libxlsxwriter, and prints the milliseconds the writing took and the growth
 * of its peak resident size in KiB. In C, so the benchmark's *.cpp glob
 * leaves it out: libxlsxwriter's zip functions carry the same names as
 * QuaZip's. The rows follow the formulas of bench_export.cpp. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xlsxwriter.h>

static long status_kb(const char* field) {
  FILE* f = fopen("/proc/self/status", "r");
  char line[256];
  long value = -1;
  const size_t n = strlen(field);
  while (f && fgets(line, sizeof line, f)) {
    if (strncmp(line, field, n) == 0) value = atol(line + n);
  }
  if (f) fclose(f);
  return value;
}

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static const char* methods[] = {"cash", "mtn_momo", "orange_money", "bank_transfer"};

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const int sales = atoi(argv[2]);
  const int items = atoi(argv[3]);
  FILE* reset = fopen("/proc/self/clear_refs", "w");
  if (reset) {
    fputs("5", reset);
    fclose(reset);
  }
  const long before = status_kb("VmRSS:");
  const double start = now_ms();
  lxw_workbook* wb = workbook_new(argv[1]);
  if (wb == NULL) return 1;
  char text[64];
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Sales");
  const char* saleHeaders[] = {"Date", "Subtotal", "Discount", "Total", "Method"};
  for (int c = 0; c < 5; ++c) worksheet_write_string(ws, 0, (lxw_col_t)c, saleHeaders[c], NULL);
  for (int i = 0; i < sales; ++i) {
    const lxw_row_t row = (lxw_row_t)(i + 1);
    const long subtotal = 1000 + i % 9000;
    const long discount = i % 7 == 0 ? 100 : 0;
    snprintf(text, sizeof text, "2024-03-%02d %02d:%02d", 1 + i % 28, i % 24, i % 60);
    worksheet_write_string(ws, row, 0, text, NULL);
    worksheet_write_number(ws, row, 1, (double)subtotal, NULL);
    worksheet_write_number(ws, row, 2, (double)discount, NULL);
    worksheet_write_number(ws, row, 3, (double)(subtotal - discount), NULL);
    worksheet_write_string(ws, row, 4, methods[i % 4], NULL);
  }
  ws = workbook_add_worksheet(wb, "Items sold");
  const char* itemHeaders[] = {"Product", "Quantity", "Unit price", "Total"};
  for (int c = 0; c < 4; ++c) worksheet_write_string(ws, 0, (lxw_col_t)c, itemHeaders[c], NULL);
  for (int j = 0; j < items; ++j) {
    const lxw_row_t row = (lxw_row_t)(j + 1);
    const long quantity = 1 + j % 5;
    const long price = 500 + j % 2000;
    snprintf(text, sizeof text, "Product %d", j % 500);
    worksheet_write_string(ws, row, 0, text, NULL);
    worksheet_write_number(ws, row, 1, (double)quantity, NULL);
    worksheet_write_number(ws, row, 2, (double)price, NULL);
    worksheet_write_number(ws, row, 3, (double)(quantity * price), NULL);
  }
  if (workbook_close(wb) != LXW_NO_ERROR) return 1;
  printf("%.3f %ld\n", now_ms() - start, status_kb("VmHWM:") - before);
  return 0;
}
