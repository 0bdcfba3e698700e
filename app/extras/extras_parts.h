#pragma once
// The parts of the extras module, each in a file of its own.
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "core/extras/extras.h"

namespace qiro {
struct ScannedBarcode;
}

namespace qiro::extras {

QMetaObject::Connection connectVideoFrames(QObject* sink, QObject* receiver, std::function<void()> slot);
QImage currentVideoFrame(QObject* sink);
void showVideoFrame(QObject* sink, const QImage& picture);

std::vector<ScannedBarcode> readBarcodesIn(const QImage& picture);
QImage code128Of(const std::string& text, int width, int height);

std::unique_ptr<PdfFile> openPdfFile(const QByteArray& bytes);

std::unique_ptr<ZipReader> openZipReader(const QByteArray& bytes);
std::optional<QByteArray> zipOf(const std::vector<std::pair<QString, QByteArray>>& members);

}  // namespace qiro::extras
