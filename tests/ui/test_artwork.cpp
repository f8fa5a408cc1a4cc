// The artwork built into the program: the advert animation and the icon.
#include "ui/widgets/program_icon.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QtEndian>
#include <QtTest>

class TestArtwork : public QObject
{
    Q_OBJECT
private slots:
    void advertHasEightFramesWithTheirDelays();
    void iconFileHoldsThreeImages();
    void desktopIconSizes();
    void iconIsReadAsQtReadsIt();
    void brokenIconFilesGiveNoImages_data();
    void brokenIconFilesGiveNoImages();
};

void TestArtwork::advertHasEightFramesWithTheirDelays()
{
    // The offers page shows it through QMovie.
    QMovie movie(QStringLiteral(":/orlavo/advert.gif"));
    QVERIFY(movie.isValid());
    QCOMPARE(movie.frameCount(), 8);
    // Looping without end: the reader reports -1 for "forever".
    QCOMPARE(movie.loopCount(), -1);

    // The delays as stored; QMovie's own figure shrinks by its decoding time.
    QImageReader reader(QStringLiteral(":/orlavo/advert.gif"));
    // Delays are in milliseconds and are read after each frame. Every fourth frame is held twice
    // as long as the others.
    const int delays[] = {500, 500, 500, 1000, 500, 500, 500, 1000};
    for (int frame = 0; frame < 8; ++frame) {
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(125, 125));
        QCOMPARE(reader.nextImageDelay(), delays[frame]);
    }
    // After eight reads nothing is left, so the file holds exactly eight frames, not merely at
    // least eight.
    QVERIFY(!reader.canRead());
}

void TestArtwork::iconFileHoldsThreeImages()
{
    QFile file(QStringLiteral(":/orlavo/icon.ico"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // ICO fields are little-endian; these read 16- and 32-bit values at a byte offset in the file.
    const auto u16 = [&data](int at) { return qFromLittleEndian<quint16>(data.constData() + at); };
    const auto u32 = [&data](int at) { return qFromLittleEndian<quint32>(data.constData() + at); };

    // The 6-byte header holds a reserved word, the type at offset 2 and the image count at offset
    // 4.
    QVERIFY(data.size() > 6);
    QCOMPARE(u16(2), quint16(1)); // an icon, not a cursor
    QCOMPARE(u16(4), quint16(3));

    struct Entry
    {
        int size;
        int bitsPerPixel;
    };
    const Entry expected[] = {{32, 4}, {16, 4}, {32, 8}};
    for (int i = 0; i < 3; ++i) {
        // Directory entries are 16 bytes each, starting after the 6-byte header. Width is at byte
        // 0, height at byte 1 and the image's file offset at byte 12. For example, the third entry
        // starts at 6 + 32 = 38, so its offset field is at 50.
        const int entry = 6 + 16 * i;
        QVERIFY(data.size() >= entry + 16);
        const int width = static_cast<quint8>(data[entry]);
        const int height = static_cast<quint8>(data[entry + 1]);
        const quint32 offset = u32(entry + 12);
        // The bitmap header's bit count sits at bytes 14 and 15 past the image offset, so 16 bytes
        // must fit before it is read.
        QVERIFY(offset + 16 <= quint32(data.size()));
        QCOMPARE(width, expected[i].size);
        QCOMPARE(height, expected[i].size);
        // The bitmap header's own bit count is what a reader goes by.
        QCOMPARE(int(u16(int(offset) + 14)), expected[i].bitsPerPixel);
    }

    const QIcon icon(QStringLiteral(":/orlavo/icon.ico"));
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
}

void TestArtwork::desktopIconSizes()
{
    for (const int size : {16, 32, 48}) {
        const QImage image(QStringLiteral(":/orlavo/icon-%1.png").arg(size));
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        // Transparent corners, an opaque emblem in the middle.
        QCOMPARE(qAlpha(image.pixel(0, size - 1)), 0);
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    }
}

namespace {
// Both sides are brought to one pixel format before comparing. In premultiplied form, fully
// transparent pixels become all zero whatever colour they held, so only visible differences count.
QImage premultiplied(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Returns an empty array if the resource cannot be opened; readIconFile gives no images for that,
// as the empty row below requires.
QByteArray iconFile()
{
    QFile file(QStringLiteral(":/orlavo/icon.ico"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

void TestArtwork::iconIsReadAsQtReadsIt()
{
    // Every image, pixel for pixel, as Qt's own reader has it.
    const QList<orlavo::ui::IconImage> images = orlavo::ui::readIconFile(iconFile());
    QCOMPARE(images.size(), 3);
    QImageReader reader(QStringLiteral(":/orlavo/icon.ico"));
    const int bits[] = {4, 4, 8};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage expected = reader.read();
        QVERIFY(!expected.isNull());
        QCOMPARE(premultiplied(images[i].image), premultiplied(expected));
        QCOMPARE(images[i].bitsPerPixel, bits[i]);
    }

    // And the icon the windows get is the one Qt makes of the file.
    const QIcon byQt(QStringLiteral(":/orlavo/icon.ico"));
    // programIcon() must give the same sizes as a QIcon made from the file, and the same pixels at
    // 16 and 32.
    const QIcon icon = orlavo::ui::programIcon();
    QCOMPARE(icon.availableSizes(), byQt.availableSizes());
    for (const int size : {16, 32})
        QCOMPARE(premultiplied(icon.pixmap(size).toImage()),
                 premultiplied(byQt.pixmap(size).toImage()));
}

void TestArtwork::brokenIconFilesGiveNoImages_data()
{
    const QByteArray good = iconFile();
    // Every patch below lies within the first 1094 bytes, so the good file must be longer than
    // that.
    QVERIFY(good.size() > 1094);
    // 54 is the 6-byte header plus three 16-byte entries, where the first image's data starts.
    // From there, width is at +4, height at +8, bit count at +14, compression at +16 and colours
    // used at +32.
    const qsizetype image = 54; // the first image's bitmap header
    const auto patched = [&](qsizetype at, QByteArray bytes) {
        QByteArray file = good;
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a cursor file") << patched(2, QByteArray("\x02\x00", 2));
    // A count of 255 entries asks for 6 + 255 × 16 bytes of directory, far more than the file
    // holds.
    QTest::newRow("more entries than the file holds") << patched(4, QByteArray("\xff\x00", 2));
    QTest::newRow("cut short") << good.left(good.size() - 1);
    // The first entry's image offset is set to 0x00ffffff, beyond any byte of the file.
    QTest::newRow("image past the end") << patched(6 + 12, QByteArray("\xff\xff\xff\x00", 4));
    QTest::newRow("PNG image") << patched(image, QByteArray("\x89PNG", 4));
    QTest::newRow("no width") << patched(image + 4, QByteArray(4, '\0'));
    QTest::newRow("huge width") << patched(image + 4, QByteArray("\x00\x00\x01\x00", 4));
    // 0xffffffc0 read as a little-endian signed value is -64.
    QTest::newRow("negative height") << patched(image + 8, QByteArray("\xc0\xff\xff\xff", 4));
    QTest::newRow("24 bits a pixel") << patched(image + 14, QByteArray("\x18\x00", 2));
    QTest::newRow("compressed") << patched(image + 16, QByteArray("\x02\x00\x00\x00", 4));
    QTest::newRow("more colours than the bits allow")
        << patched(image + 32, QByteArray("\x11\x00\x00\x00", 4));
}

void TestArtwork::brokenIconFilesGiveNoImages()
{
    QFETCH(QByteArray, file);
    // A broken file must give no images at all, not the images that were read before the damage.
    QVERIFY(orlavo::ui::readIconFile(file).isEmpty());
}

QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"
