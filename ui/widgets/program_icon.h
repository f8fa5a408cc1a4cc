#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>

namespace orlavo::ui {

// The program's icon, read from its file once and shared by every window.
QIcon programIcon();

struct IconImage
{
    QImage image; // premultiplied ARGB
    int bitsPerPixel = 0;
};

// The images of an icon file holding palette bitmaps (1, 4 or 8 bits a pixel)
// with their transparency masks; nothing when the file is not such a file.
// Read here because Qt's reader turns every mask into grey through a colour
// transform whose table costs start-up a millisecond.
QList<IconImage> readIconFile(const QByteArray& file);

} // namespace orlavo::ui
