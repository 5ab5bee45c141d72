/*
 * Saves one graph image as BMP or PNG under a name the user picks. SaveGraphImage gets the name
 * through chooseSaveName, encodes the image in memory and hands the bytes to saveFileContents; the
 * button handler takes the image number from the current sheet's tag. A cancelled choice or an
 * empty image ends quietly, while a failed encoding or write throws Failure.
 */
#include "operations/graphs/GraphImageExport.h"

#include "platform/SaveFile.h"
#include "platform/SaveName.h"

#include <QBuffer>
#include <QImageWriter>

namespace korvane {

namespace {
const QString BmpFilter = QStringLiteral("Bitmap files (*.bmp)");
const QString PngFilter = QStringLiteral("PNG files (*.png)");
} // namespace

QString ImageFileFilters() {
    return BmpFilter + QStringLiteral(";;") + PngFilter;
}

std::pair<QString, bool> ImageFileName(const QString &chosen, const QString &selectedFilter) {
    const bool png = selectedFilter == PngFilter;
    const QString extension = png ? QStringLiteral(".png") : QStringLiteral(".bmp");
    // The filter decides the format, not the typed name: "a.png" under the bitmap filter becomes
    // "a.png.bmp", while "a.bmp" stays as it is.
    return {chosen.contains(extension, Qt::CaseSensitive) ? chosen : chosen + extension, png};
}

void SaveGraphImage(Program &program, int n) {
    QString selected;
    const auto chosen = chooseSaveName(program.prompts, ImageFileFilters(), program.state.lastImageFileName,
                                       &selected, [](const QString &name, const QString &filter) {
                                           return name.isEmpty() ? name : ImageFileName(name, filter).first;
                                       });
    if (!chosen || chosen->isEmpty()) return;
    const QString name = *chosen;
    const bool png = ImageFileName(name, selected).second;
    // Remembered before the image is checked, so the name is kept even when there is nothing to
    // save.
    program.state.lastImageFileName = name;
    if (n < 1 || n > GraphImageCount) return;
    const QImage &image = program.state.graphs.images[static_cast<size_t>(n)];
    if (image.isNull()) return;
    // Encoded whole first and then saved like every other file: a failed write leaves the old
    // image as it was.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, png ? "png" : "bmp");
    if (!writer.write(image))
        throw Failure(QStringLiteral("Cannot create file \"%1\". %2").arg(name, writer.errorString()));
    if (!saveFileContents(name, encoded.data()))
        throw Failure(QStringLiteral("Cannot create file \"%1\".").arg(name));
}

void SaveImageButton(Program &program, const QString &pageControl) {
    SaveGraphImage(program, program.controls.currentSheetTag(pageControl));
}

} // namespace korvane
