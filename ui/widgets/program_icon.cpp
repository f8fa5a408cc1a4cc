/*
 * Decodes an icon file's palette bitmaps and masks by hand and builds the application's window
 * icon from them, once. readIconFile walks the directory and hands each entry's byte range to
 * readImage. readImage checks the bitmap header and sizes against that range before it reads any
 * pixel, and one rejected image empties the whole result. programIcon keeps one image per width
 * and falls back to Qt's own loader when nothing could be read.
 */
#include "ui/widgets/program_icon.h"

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QtEndian>

#include <map>

namespace orlavo::ui {

namespace {
// Each directory entry is 16 bytes, after the 6-byte file header.
constexpr qsizetype DirectoryEntrySize = 16;
// The 40-byte bitmap header, whose first field must hold this size.
constexpr qsizetype BitmapHeaderSize = 40;

// Little-endian reads with no bounds check; every caller checks the range first.
quint16 u16(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// One image of the file: its bitmap header, palette, colour bits and mask.
QImage readImage(const QByteArray& file, qsizetype at, qsizetype end)
{
    // The header must lie inside the entry's range and the range inside the file; an image that
    // does not start with a 40-byte header is rejected.
    if (at < 0 || end > file.size() || at + BitmapHeaderSize > end
        || u32(file, at) != BitmapHeaderSize)
        return {};
    const qint32 width = static_cast<qint32>(u32(file, at + 4));
    const qint32 doubleHeight = static_cast<qint32>(u32(file, at + 8));
    const int bits = u16(file, at + 14);
    const quint32 compression = u32(file, at + 16);
    const quint32 coloursUsed = u32(file, at + 32);
    // Icons are at most 256 pixels a side; the height counts colours and mask.
    if (width < 1 || width > 256 || doubleHeight < 2 || doubleHeight > 512 || doubleHeight % 2
        || compression != 0 || (bits != 1 && bits != 4 && bits != 8))
        return {};
    // The stored height covers the colour rows followed by the mask rows, so a 32-pixel icon
    // stores 64.
    const int height = doubleHeight / 2;
    // A zero count means the full palette for the depth: 256 entries at 8 bits, 16 at 4.
    const qsizetype colours = coloursUsed ? qsizetype(coloursUsed) : qsizetype(1) << bits;
    if (colours > (qsizetype(1) << bits))
        return {};
    const qsizetype palette = at + BitmapHeaderSize;
    // Rows are padded to 4 bytes: a 20-pixel row at 4 bits holds 80 bits, rounded up to 96, so 12
    // bytes; its mask row takes 4.
    const qsizetype colourRow = ((qsizetype(width) * bits + 31) / 32) * 4;
    const qsizetype maskRow = ((qsizetype(width) + 31) / 32) * 4;
    const qsizetype colourBits = palette + colours * 4;
    const qsizetype maskBits = colourBits + colourRow * height;
    // The palette, the colour rows and the mask must all end within the entry before any pixel is
    // read.
    if (maskBits + maskRow * height > end)
        return {};

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    // Rows are stored bottom up.
    for (int y = 0; y < height; ++y) {
        const uchar* colourLine = bytes + colourBits + colourRow * (height - 1 - y);
        const uchar* maskLine = bytes + maskBits + maskRow * (height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // A set mask bit, counted from the most significant bit, makes the pixel fully
            // transparent.
            if (maskLine[x / 8] & (0x80 >> (x % 8))) {
                out[x] = 0;
                continue;
            }
            const int bitAt = x * bits;
            // Pixels are packed from the high bits: at 4 bits, pixel 3 starts at bit 12, so byte 1
            // is shifted right by 8-4-4=0 and masked with 15.
            const int index = (colourLine[bitAt / 8] >> (8 - bits - bitAt % 8)) & ((1 << bits) - 1);
            // An index past a short palette gives a transparent pixel instead of a read beyond the
            // palette.
            if (index >= colours) {
                out[x] = 0;
                continue;
            }
            const uchar* entry = bytes + palette + index * 4; // blue, green, red, unused
            // qRgb sets full alpha, so the colour is already premultiplied.
            out[x] = qRgb(entry[2], entry[1], entry[0]);
        }
    }
    return image;
}
} // namespace

QList<IconImage> readIconFile(const QByteArray& file)
{
    // Reserved field 0 and type 1 mark an icon file rather than a cursor.
    if (file.size() < 6 || u16(file, 0) != 0 || u16(file, 2) != 1)
        return {};
    const int count = u16(file, 4);
    // The whole directory must fit in the file before any entry is read.
    if (6 + count * DirectoryEntrySize > file.size())
        return {};
    QList<IconImage> images;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + i * DirectoryEntrySize;
        const qsizetype at = u32(file, entry + 12);
        // The entry holds the image's byte count at offset 8 and its offset in the file at 12.
        const qsizetype end = at + qsizetype(u32(file, entry + 8));
        QImage image = readImage(file, at, end);
        // One unreadable image rejects the whole file, and programIcon then falls back to Qt.
        if (image.isNull())
            return {};
        // The depth comes from the image's own header, already checked, not from the directory.
        images.append({image, u16(file, at + 14)});
    }
    return images;
}

QIcon programIcon()
{
    // Kept by the application, so that it goes when the application does.
    if (QGuiApplication::windowIcon().isNull()) {
        const QString path = QStringLiteral(":/orlavo/icon.ico");
        QFile file(path);
        const QList<IconImage> images =
            file.open(QIODevice::ReadOnly) ? readIconFile(file.readAll()) : QList<IconImage>();
        // Of the images of one size, the one of most colours, as Qt takes it.
        std::map<int, IconImage> best;
        for (const IconImage& read : images) {
            // operator[] creates an entry with bitsPerPixel 0, so the first image of a width
            // always replaces it.
            IconImage& kept = best[read.image.width()];
            // Strictly greater: of equal depths, the first one read is kept.
            if (read.bitsPerPixel > kept.bitsPerPixel)
                kept = read;
        }
        // In the file's order of sizes.
        QIcon icon;
        // extract removes the width from the map, so each width is added once, at the place of its
        // first image.
        for (const IconImage& read : images)
            if (const auto kept = best.extract(read.image.width()))
                icon.addPixmap(QPixmap::fromImage(kept.mapped().image));
        // Once set, the application's icon is no longer null, so later calls return it without
        // reading the file again.
        QGuiApplication::setWindowIcon(images.isEmpty() ? QIcon(path) : icon);
    }
    return QGuiApplication::windowIcon();
}

} // namespace orlavo::ui
