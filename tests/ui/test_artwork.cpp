// The artwork built into the program: the advert animation and the icon.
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
    const int delays[] = {500, 500, 500, 1000, 500, 500, 500, 1000};
    for (int frame = 0; frame < 8; ++frame) {
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(125, 125));
        QCOMPARE(reader.nextImageDelay(), delays[frame]);
    }
    QVERIFY(!reader.canRead());
}

void TestArtwork::iconFileHoldsThreeImages()
{
    QFile file(QStringLiteral(":/orlavo/icon.ico"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const auto u16 = [&data](int at) { return qFromLittleEndian<quint16>(data.constData() + at); };
    const auto u32 = [&data](int at) { return qFromLittleEndian<quint32>(data.constData() + at); };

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
        const int entry = 6 + 16 * i;
        QVERIFY(data.size() >= entry + 16);
        const int width = static_cast<quint8>(data[entry]);
        const int height = static_cast<quint8>(data[entry + 1]);
        const quint32 offset = u32(entry + 12);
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

QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"
