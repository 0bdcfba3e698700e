// attestation_sample <output folder>: writes attestation-en.pdf and
// attestation-fr.pdf, the attestation of a sample swap in which the shop
// pays 12,500 back, with the bundled document fonts.
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QCoroTask>

#include <cstdio>
#include <exception>

#include "core/storage/database/records/sales_records.h"
#include "core/utils/task.h"
#include "features/handsets/data/swaps/attestation_service.h"
#include "features/handsets/domain/swaps/attestation.h"

// Fills one swap record by hand, then for English and French builds the attestation, renders it to
// PDF bytes and writes them into the folder given as the first argument. The fonts are registered
// before anything is rendered. The exit code is 2 for a missing argument and 1 for a failed file
// or an exception. The output folder must already exist, as nothing here creates it.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: attestation_sample <output folder>\n");
    return 2;
  }
  const QDir fonts(QStringLiteral(QIRO_BUNDLE_DIR "/data/assets/fonts"));
  for (const QString& f : fonts.entryList({QStringLiteral("NotoSans-*.ttf"), QStringLiteral("LiberationMono-*.ttf")},
                                          QDir::Files)) {
    QFontDatabase::addApplicationFont(fonts.filePath(f));
  }
  qiro::SwapRecord record;
  record.id = "3f9a1c2b-77aa-4c1e-9d1f-0a1b2c3d4e5f";
  // The amounts must agree: 125,000 - 137,500 = -12,500, negative because the shop pays the
  // customer.
  record.incomingValue = 137'500;
  record.outgoingPrice = 125'000;
  record.cashDifference = -12'500;
  record.createdAt = qiro::DateTime::local({.year = 2026, .month = 12, .day = 5, .hour = 9, .minute = 7});
  record.incomingImei = "490154203237518";
  record.outgoingImei = "356938035643809";
  record.customerName = "Awa Ngono";
  record.customerPhone = "237699000000";
  record.customerCniNumber = "CNI-123456";
  record.manualCheckNote = "Checked by the shop on *8044#: no problem reported.";
  const QDir out(QString::fromLocal8Bit(argv[1]));
  try {
    for (const char* code : {"en", "fr"}) {
      const bool french = code[0] == 'f';
      const qiro::Attestation attestation =
          qiro::attestationForSwap(record, "FCFA", french, nullptr, "Boutique Akwa", "128 GB · Black");
      // Runs the event loop until the coroutine is done, which is why the application object is
      // made first. An exception from the task surfaces here and reaches the catch below.
      const QByteArray pdf = QCoro::waitFor(qiro::AttestationService().generate(attestation, code));
      QFile file(out.filePath(QStringLiteral("attestation-%1.pdf").arg(QLatin1String(code))));
      // A short write counts as a failure too, and the French file is not tried after the English
      // one fails.
      if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "attestation_sample: %s\n", error.what());
    return 1;
  }
  return 0;
}
