/*
 * Lays out a swap attestation as an A4 PDF in French or English. The language code picks the
 * string table, the month names and the digit grouping; small builders turn parties, devices and
 * signatures into layout nodes, and one function adds these to a flow in reading order before it
 * is written out as bytes. The amount, file name and title helpers are static and need no
 * document. Nothing here keeps state between calls: the tables are constants and each call builds
 * its own flow.
 */
#include "features/handsets/data/swaps/attestation_service.h"

#include <QMarginsF>
#include <QSizeF>

#include <cstdio>
#include <utility>

#include "core/pdf/pdf_document.h"
#include "core/utils/task.h"
#include "core/utils/text.h"

namespace qiro {

namespace attestation_service_detail {

using namespace pdf;

// Ink is for names, amounts and headings, grey for labels and secondary text, the line colour for
// rules and frames.
const QColor kInk(0x0B, 0x1F, 0x3A);
const QColor kGrey(0x6B, 0x72, 0x80);
const QColor kLine(0xD1, 0xD5, 0xDB);
// In points, 72 to the inch: 2 / 2.54 * 72 = 56.69.
constexpr double kMargin = 56.69;  // 2 cm

// Designated initialisers must keep the order in which AttestationStrings declares its fields,
// here and in the French table. A text added to one table needs its counterpart in the other.
constexpr AttestationStrings kEnglish{
    .title = "Attestation of Sale / Exchange",
    .referenceLabel = "Reference",
    .shopLabel = "Shop",
    .customerLabel = "Customer",
    .incomingBlock = "Device handed over by the customer",
    .outgoingBlock = "Device taken away by the customer",
    .evenBalance = "Even exchange, no money due",
    .customerPays = "Balance paid by the customer",
    .shopPaysBack = "Balance refunded by the shop",
    .paymentMethodLabel = "Payment method",
    .imeiCheckLabel = "IMEI check",
    .uncheckedImei = "IMEI not verified against any national registry. The shop and the customer each declare the "
                     "device is lawfully theirs to trade.",
    .declaration = "Both parties declare that the devices described above are lawfully theirs to exchange, that the "
                   "details and IMEIs are correct, and that the exchange was made freely and by agreement.",
    .shopSignature = "Signature, shop",
    .customerSignature = "Signature, customer",
};

constexpr AttestationStrings kFrench{
    .title = "Attestation de Vente / Troc",
    .referenceLabel = "Référence",
    .shopLabel = "Boutique",
    .customerLabel = "Client",
    .incomingBlock = "Appareil remis par le client",
    .outgoingBlock = "Appareil emporté par le client",
    .evenBalance = "Échange équivalent, aucun montant dû",
    .customerPays = "Solde versé par le client",
    .shopPaysBack = "Solde remboursé par la boutique",
    .paymentMethodLabel = "Mode de paiement",
    .imeiCheckLabel = "Vérification IMEI",
    .uncheckedImei = "IMEI non vérifié auprès d'un registre national. La boutique et le client déclarent chacun que "
                     "l'appareil leur appartient légalement.",
    .declaration = "Les deux parties déclarent que les appareils décrits ci-dessus leur appartiennent légalement, que "
                   "les détails et les IMEI sont exacts, et que l'échange a été fait librement et d'un commun accord.",
    .shopSignature = "Signature, boutique",
    .customerSignature = "Signature, client",
};

// Both month tables are indexed from 0, so December (12) is entry 11.
constexpr const char* kEnglishMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kFrenchMonths[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                         "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};

// Wraps pdf::text under another name, since a bare `text` here could also mean the namespace
// qiro::text.
NodePtr words(QString content, TextStyle style) { return pdf::text(std::move(content), style); }

// The shop's manual check is stored in English (the swap screen's two
// answers), whatever the language it is printed in: a French document
// prints it in French. Any other note prints as it was written.
struct CheckNote {
  // Compared character for character with the saved note. If the stored wording changes, this must
  // change with it, or French documents print the English sentence.
  std::string_view stored;
  std::string_view french;
};
constexpr CheckNote kCheckNotes[] = {
    {"Checked by the shop on *8044#: no problem reported.",
     "Vérifié par la boutique au *8044# : aucun problème signalé."},
    {"Checked by the shop on *8044#: a problem was reported.",
     "Vérifié par la boutique au *8044# : un problème a été signalé."},
};

// Expects a note already trimmed: a trailing blank would defeat the exact comparison and leave a
// known note untranslated.
std::string checkNoteIn(std::string note, bool french) {
  if (!french) return note;
  for (const CheckNote& known : kCheckNotes) {
    if (note == known.stored) return std::string(known.french);
  }
  return note;
}

// A case-sensitive prefix test: "fr" and "fr-FR" are French, while "FR" and an empty code fall to
// English.
bool isFrench(std::string_view code) { return code.starts_with("fr"); }

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// "05 décembre 2026, 09:07".
std::string longDate(const DateTime& at, bool french) {
  const DateTime::Parts p = at.parts();
  // A month outside 1 to 12 falls back to the first entry, which keeps the index inside the
  // tables.
  const int month = p.month >= 1 && p.month <= 12 ? p.month - 1 : 0;
  // For ordinary dates both buffers have room: "05 " takes 4 bytes with its terminator, " 2026,
  // 09:07" takes 13. snprintf cuts anything longer instead of overrunning.
  char head[8];
  char tail[16];
  std::snprintf(head, sizeof head, "%02d ", p.day);
  std::snprintf(tail, sizeof tail, " %04d, %02d:%02d", p.year, p.hour, p.minute);
  return head + std::string(french ? kFrenchMonths[month] : kEnglishMonths[month]) + tail;
}

TextStyle style(double size, QColor color, Face face = Face::regular, double spacing = 0) {
  return TextStyle{.face = face, .size = size, .color = color, .letterSpacing = spacing};
}

NodePtr sectionLabel(std::string_view label) {
  // Upper-casing happens after the conversion to QString, so accented letters change too:
  // "emporté" becomes "EMPORTÉ".
  return words(qs(label).toUpper(), style(7.5, kGrey, Face::regular, 0.6));
}

BoxStyle frame(double padding) {
  return BoxStyle{.border = kLine,
                  .borderWidth = 1,
                  .radius = 6,
                  .padding = QMarginsF(padding, padding, padding, padding)};
}

// An absent value, an empty one and one made only of blanks all count as blank.
bool blank(const std::optional<std::string>& value) { return !value || ::qiro::text::trimmedView(*value).empty(); }

// The name line is printed even when empty; the CNI, phone and address lines appear only when they
// hold text, so a missing detail leaves no gap.
NodePtr partyBlock(std::string_view label, const AttestationParty& party) {
  Nodes lines = nodes(sectionLabel(label), gap(3), words(qs(party.name), style(11, kInk, Face::bold)));
  if (party.cniNumber && !party.cniNumber->empty()) {
    lines.push_back(words(QStringLiteral("CNI: ") + qs(*party.cniNumber), style(9, kGrey)));
  }
  if (party.phone && !party.phone->empty()) lines.push_back(words(qs(*party.phone), style(9, kGrey)));
  if (party.address && !party.address->empty()) lines.push_back(words(qs(*party.address), style(9, kGrey)));
  return column(std::move(lines), HAlign::left);
}

NodePtr deviceBlock(std::string_view heading, const AttestationDevice& device, const std::string& currency,
                    std::string_view code) {
  Nodes lines = nodes(sectionLabel(heading), gap(3),
                      spread(words(qs(device.label), style(11, kInk, Face::bold)),
                             words(qs(AttestationService::amount(currency, device.value, code)), style(11, kInk))));
  if (device.imei && !device.imei->empty()) {
    std::vector<Cell> imei;
    // The label takes its natural width and the number the rest of the row; the fixed-width face
    // makes the digits easy to compare.
    imei.push_back(Cell::natural(words(QStringLiteral("IMEI: "), style(10, kInk))));
    imei.push_back(Cell::flex(words(qs(*device.imei), style(10, kInk, Face::mono))));
    lines.push_back(row(std::move(imei)));
  }
  return box(column(std::move(lines), HAlign::stretch), frame(10));
}

NodePtr signatureBlock(std::string_view label) {
  return column(nodes(rule(0.8, kLine), gap(3), words(qs(label), style(8.5, kInk))), HAlign::stretch);
}

// The gap has a fixed width and both sides flex to fill what remains. Top alignment keeps the two
// headings level when one side has more lines.
NodePtr twoColumns(NodePtr left, NodePtr right, double between) {
  std::vector<Cell> cells;
  cells.push_back(Cell::flex(std::move(left)));
  cells.push_back(Cell::fixed(gap(between), between));
  cells.push_back(Cell::flex(std::move(right)));
  return row(std::move(cells), VAlign::top);
}

// The order of the add calls is the order on the page, except for the declaration and signatures,
// which are pinned to the bottom.
QByteArray writeAttestation(const Attestation& a, const std::string& code) {
  const bool french = isFrench(code);
  const AttestationStrings& s = AttestationStrings::forLocale(code);
  Flow flow;
  flow.add(words(qs(s.title), style(18, kInk, Face::bold)));
  flow.add(gap(2));
  flow.add(words(qs(s.referenceLabel) + QStringLiteral(": ") + qs(a.reference), style(9, kGrey)));
  flow.add(words(qs(longDate(a.date, french)), style(9, kGrey)));
  flow.add(gap(14));
  flow.add(rule(1, kLine));
  flow.add(gap(12));
  flow.add(twoColumns(partyBlock(s.shopLabel, a.shop), partyBlock(s.customerLabel, a.customer), 18));
  flow.add(gap(14));
  flow.add(deviceBlock(s.incomingBlock, a.incomingDevice, a.currency, code));
  flow.add(gap(8));
  flow.add(deviceBlock(s.outgoingBlock, a.outgoingDevice, a.currency, code));
  flow.add(gap(12));

  // The sign of the difference chooses the wording: above zero the customer pays, below zero the
  // shop refunds. The label therefore carries the direction, and the figure beside it comes from
  // absoluteDifference(). At zero a dash replaces the amount.
  const std::string_view balance = a.difference == 0 ? s.evenBalance : (a.difference > 0 ? s.customerPays : s.shopPaysBack);
  const std::string due =
      a.difference == 0 ? std::string("-") : AttestationService::amount(a.currency, a.absoluteDifference(), code);
  flow.add(box(spread(words(qs(balance), style(11, kInk)), words(qs(due), style(13, kInk, Face::bold)), VAlign::center),
               frame(10)));
  if (a.paymentMethod && !a.paymentMethod->empty()) {
    flow.add(gap(4));
    flow.add(words(qs(s.paymentMethodLabel) + QStringLiteral(": ") + qs(*a.paymentMethod), style(9, kGrey)));
  }
  flow.add(gap(12));
  // Without a manual check the document states that the IMEI was not verified, so this box is
  // never left out. A note is trimmed first so that the known sentences can be matched and
  // translated.
  const QString check = blank(a.manualCheckNote)
                            ? qs(s.uncheckedImei)
                            : qs(s.imeiCheckLabel) + QStringLiteral(": ") +
                                  qs(checkNoteIn(::qiro::text::trimmed(*a.manualCheckNote), french));
  flow.add(box(words(check, style(8.5, kGrey)), frame(8)));
  if (!blank(a.note)) {
    flow.add(gap(8));
    flow.add(words(qs(::qiro::text::trimmed(*a.note)), style(9, kGrey)));
  }

  // The foot of the page.
  flow.addAtBottom(column(nodes(words(qs(s.declaration), style(8, kGrey)), gap(22),
                                twoColumns(signatureBlock(s.shopSignature), signatureBlock(s.customerSignature), 24)),
                          HAlign::stretch));

  const DocumentInfo info{.title = qs(s.title)};
  return writePaged(flow, QSizeF(kA4Width, kA4Height), QMarginsF(kMargin, kMargin, kMargin, kMargin),
                    DocumentFonts::bundled(), {}, info);
}

}  // namespace attestation_service_detail

// Returns a reference to a table with static storage, so callers may hold it for as long as they
// like.
const AttestationStrings& AttestationStrings::forLocale(std::string_view languageCode) {
  using namespace attestation_service_detail;
  return isFrench(languageCode) ? kFrench : kEnglish;
}

std::string AttestationService::amount(std::string_view currency, std::int64_t value, std::string_view languageCode) {
  // U+202F in UTF-8.
  const std::string separator = attestation_service_detail::isFrench(languageCode) ? "\xE2\x80\xAF" : ",";
  // The sign is taken off before grouping and put back afterwards, so -123456 gives "-123,456" and
  // no separator follows the minus.
  const bool negative = value < 0;
  const std::string digits = std::to_string(negative ? -value : value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever the count of digits left is a multiple of three. For 1234567
    // that is at i = 1 (6 left) and i = 4 (3 left), giving "1,234,567"; i > 0 prevents a leading
    // one in "123".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += digits[i];
  }
  return std::string(currency) + " " + (negative ? "-" : "") + grouped;
}

QString AttestationService::fileName(std::string_view swapId) {
  QString safe;
  // Walks whole code points, so a character outside the basic plane becomes one underscore instead
  // of two. "a/b 1" gives "attestation_a_b_1.pdf".
  for (const char32_t c : attestation_service_detail::qs(swapId).toUcs4()) {
    const bool kept = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'-' ||
                      c == U'_';
    // The narrowing cast loses nothing, as only ASCII characters are kept.
    safe += kept ? QChar(static_cast<char16_t>(c)) : QChar(u'_');
  }
  return QStringLiteral("attestation_") + safe + QStringLiteral(".pdf");
}

QString AttestationService::title(bool french) {
  return attestation_service_detail::qs(AttestationStrings::forLocale(french ? "fr" : "en").title);
}

// Both arguments are taken by value, so the coroutine owns them and the caller's copies may go
// away before it runs.
Task<QByteArray> AttestationService::generate(Attestation attestation, std::string languageCode) const {
  co_return attestation_service_detail::writeAttestation(attestation, languageCode);
}

}  // namespace qiro
