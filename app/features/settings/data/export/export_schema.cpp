#include "features/settings/data/export/export_schema.h"

#include <QTimeZone>

#include <charconv>
#include <cmath>

#include "core/utils/currency.h"
#include "features/inventory/data/import/spreadsheet_parser.h"

namespace qiro::settings {

namespace export_schema_detail {

using T = ExportFieldType;

const BilingualText kDateHeader{"Date", "Date"};
const BilingualText kNameHeader{"Name", "Nom"};
const BilingualText kSinceHeader{"Since", "Depuis"};
const BilingualText kCategoryHeader{"Category", "Catégorie"};
const BilingualText kAmountHeader{"Amount", "Montant"};
const BilingualText kMethodHeader{"Method", "Méthode"};
const BilingualText kStatusHeader{"Status", "Statut"};
const BilingualText kQuantityHeader{"Quantity", "Quantité"};
const BilingualText kDescriptionHeader{"Description", "Description"};

std::vector<ExportSection> makeSections() {
  return {
      {"profile",
       {"Profile", "Profil"},
       {{"fullName", kNameHeader, T::text},
        {"phone", {"Phone", "Téléphone"}, T::text},
        {"email", {"Email", "E-mail"}, T::text},
        {"createdAt", kSinceHeader, T::date}}},
      {"stores",
       {"Stores", "Boutiques"},
       {{"name", kNameHeader, T::text},
        {"category", kCategoryHeader, T::text},
        {"city", {"City", "Ville"}, T::text},
        {"currency", {"Currency", "Devise"}, T::text},
        {"createdAt", kSinceHeader, T::date}}},
      {"products",
       {"Products", "Produits"},
       {{"name", kNameHeader, T::text},
        {"category", kCategoryHeader, T::text},
        {"costPrice", {"Cost Price", "Prix d'achat"}, T::money},
        {"sellingPrice", {"Selling Price", "Prix de vente"}, T::money},
        {"quantity", kQuantityHeader, T::number},
        {"unit", {"Unit", "Unité"}, T::text}}},
      {"customers",
       {"Customers", "Clients"},
       {{"name", kNameHeader, T::text},
        {"phone", {"Phone", "Téléphone"}, T::text},
        {"totalDebt", {"Outstanding debt", "Dette en cours"}, T::money},
        {"createdAt", kSinceHeader, T::date}}},
      {"sales",
       {"Sales", "Ventes"},
       {{"recordedAt", kDateHeader, T::date},
        {"subtotal", {"Subtotal", "Sous-total"}, T::money},
        {"discountAmount", {"Discount", "Remise"}, T::money},
        {"grandTotal", {"Total", "Total"}, T::money},
        {"paymentMethod", kMethodHeader, T::text}}},
      {"saleItems",
       {"Items sold", "Articles vendus"},
       {{"productName", {"Product", "Produit"}, T::text},
        {"quantity", kQuantityHeader, T::number},
        {"unitPrice", {"Unit price", "Prix unitaire"}, T::money},
        {"totalPrice", {"Total", "Total"}, T::money}}},
      {"credits",
       {"Credits", "Crédits"},
       {{"creditDate", kDateHeader, T::date},
        {"description", kDescriptionHeader, T::text},
        {"originalAmount", {"Original amount", "Montant initial"}, T::money},
        {"amountPaid", {"Paid", "Payé"}, T::money},
        {"remainingBalance", {"Balance", "Solde"}, T::money},
        {"status", kStatusHeader, T::text}}},
      {"creditPayments",
       {"Credit payments", "Paiements de crédit"},
       {{"paidAt", kDateHeader, T::date},
        {"amountPaid", kAmountHeader, T::money},
        {"paymentMethod", kMethodHeader, T::text},
        {"notes", {"Notes", "Notes"}, T::text}}},
      {"changeIous",
       {"Change IOUs", "Bons de monnaie"},
       {{"issuedAt", {"Issued", "Émis"}, T::date},
        {"customerName", {"Customer", "Client"}, T::text},
        {"code", {"Code", "Code"}, T::text},
        {"amount", kAmountHeader, T::money},
        {"status", kStatusHeader, T::text},
        {"settledAt", {"Settled", "Réglé"}, T::date}}},
      {"expenses",
       {"Expenses", "Dépenses"},
       {{"expenseDate", kDateHeader, T::date},
        {"category", kCategoryHeader, T::text},
        {"description", kDescriptionHeader, T::text},
        {"amount", kAmountHeader, T::money}}},
  };
}

QString inLang(const BilingualText& text, Language language) {
  return QString::fromUtf8(language == Language::french ? text.french : text.english);
}

std::vector<Json> rowsOf(const Json& answer, std::string_view key) {
  std::vector<Json> rows;
  if (!answer.is_object()) return rows;
  const auto it = answer.find(std::string(key));
  if (it == answer.end()) return rows;
  if (it->is_object()) {
    rows.push_back(*it);
  } else if (it->is_array()) {
    for (const Json& element : *it) {
      if (element.is_object()) rows.push_back(element);
    }
  }
  return rows;
}

void appendPlain(QString& out, const Json& value, bool nested) {
  switch (value.type()) {
    case Json::value_t::null:
      if (nested) out += QStringLiteral("null");
      return;
    case Json::value_t::string:
      out += QString::fromStdString(value.get<std::string>());
      return;
    case Json::value_t::boolean:
      out += value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
      return;
    case Json::value_t::number_integer:
      out += QString::number(value.get<std::int64_t>());
      return;
    case Json::value_t::number_unsigned:
      out += QString::number(value.get<std::uint64_t>());
      return;
    case Json::value_t::number_float:
      out += QString::fromStdString(SpreadsheetParser::formatReal(value.get<double>()));
      return;
    case Json::value_t::array: {
      out += QLatin1Char('[');
      bool first = true;
      for (const Json& element : value) {
        if (!first) out += QStringLiteral(", ");
        first = false;
        appendPlain(out, element, true);
      }
      out += QLatin1Char(']');
      return;
    }
    case Json::value_t::object: {
      out += QLatin1Char('{');
      bool first = true;
      for (const auto& [k, v] : value.items()) {
        if (!first) out += QStringLiteral(", ");
        first = false;
        out += QString::fromStdString(k) + QStringLiteral(": ");
        appendPlain(out, v, true);
      }
      out += QLatin1Char('}');
      return;
    }
    default:
      out += QString::fromStdString(value.dump());
      return;
  }
}

// A grouped decimal with exactly `decimals` fraction digits, US-English.
QString groupedDecimal(double value, int decimals) {
  QString digits = QString::number(std::fabs(value), 'f', decimals);
  bool nonZero = false;
  for (const QChar c : digits) nonZero = nonZero || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
  const bool negative = value < 0 && nonZero;
  const qsizetype point = digits.indexOf(QLatin1Char('.'));
  QString whole = point < 0 ? digits : digits.left(point);
  const QString fraction = point < 0 ? QString() : digits.mid(point);
  for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
  return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

}  // namespace export_schema_detail

const std::vector<ExportSection>& exportSections() {
  static const std::vector<ExportSection> sections = export_schema_detail::makeSections();
  return sections;
}

std::vector<ExportTable> buildExportTables(const Json& answer, Language language) {
  namespace d = export_schema_detail;
  std::vector<ExportTable> tables;
  tables.reserve(exportSections().size());
  for (const ExportSection& section : exportSections()) {
    ExportTable table;
    table.title = d::inLang(section.title, language);
    for (const ExportColumn& column : section.columns) {
      table.columns.push_back({std::string(column.key), d::inLang(column.header, language), column.type});
    }
    table.rows = d::rowsOf(answer, section.key);
    tables.push_back(std::move(table));
  }
  return tables;
}

ExportDateFormatter exportDateFormatter() {
  return [](const QDateTime& time) { return time.toString(QStringLiteral("yyyy-MM-dd HH:mm")); };
}

ExportMoneyFormatter exportMoneyFormatter(std::string_view currencyCode) {
  const QiroCurrency& currency = currencyForCode(currencyCode);
  const QString symbol = QString::fromUtf8(currency.symbol.data(), static_cast<qsizetype>(currency.symbol.size()));
  const int decimals = currency.decimals;
  const bool first = currency.symbolFirst;
  return [symbol, decimals, first](double amount) {
    const QString number = export_schema_detail::groupedDecimal(amount, decimals);
    return first ? symbol + number : number + QLatin1Char(' ') + symbol;
  };
}

std::optional<QDateTime> parseExportDateTime(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
  if (text.isEmpty()) return std::nullopt;
  QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
  if (!parsed.isValid()) {
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid()) parsed = QDateTime(day, QTime(0, 0));
  }
  if (!parsed.isValid()) return std::nullopt;
  return parsed.toLocalTime();
}

std::optional<ExportNumberText> readExportNumber(std::string_view text) {
  const std::string_view trimmed = SpreadsheetParser::trim(text);
  if (trimmed.empty()) return std::nullopt;
  // Digits with at most one point, an optional sign and exponent; no hex,
  // no "inf" or "nan".
  std::size_t i = 0;
  if (trimmed[i] == '+' || trimmed[i] == '-') ++i;
  std::size_t digits = 0;
  bool point = false;
  bool exponent = false;
  for (; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'e' || c == 'E') && digits > 0 && !exponent) {
      exponent = true;
      if (i + 1 < trimmed.size() && (trimmed[i + 1] == '+' || trimmed[i + 1] == '-')) ++i;
      if (i + 1 >= trimmed.size()) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  std::string copy(trimmed.front() == '+' ? trimmed.substr(1) : trimmed);
  ExportNumberText number;
  char* end = nullptr;
  number.value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(number.value)) return std::nullopt;
  if (!point && !exponent) {
    long long integer = 0;
    const auto [p, ec] = std::from_chars(copy.data(), copy.data() + copy.size(), integer);
    if (ec == std::errc() && p == copy.data() + copy.size()) {
      number.integral = true;
      number.integer = integer;
    }
  }
  return number;
}

QString exportPlainText(const Json& value) {
  QString out;
  export_schema_detail::appendPlain(out, value, false);
  return out;
}

const Json* exportCellValue(const Json& row, const std::string& key) {
  if (!row.is_object()) return nullptr;
  const auto it = row.find(key);
  return it == row.end() ? nullptr : &*it;
}

QString formatExportCell(const Json* value, ExportFieldType type, const ExportDateFormatter& date,
                         const ExportMoneyFormatter& money) {
  if (!value || value->is_null()) return {};
  if (type == ExportFieldType::date) {
    if (auto parsed = parseExportDateTime(*value)) return date(*parsed);
  } else if (type == ExportFieldType::money) {
    if (value->is_number()) return money(value->get<double>());
    if (value->is_string()) {
      if (auto number = readExportNumber(value->get<std::string>())) return money(number->value);
    }
  }
  return exportPlainText(*value);
}

}  // namespace qiro::settings
