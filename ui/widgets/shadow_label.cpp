/*
 * A label that paints its text twice: first a highlight copy offset by the shadow size, then the
 * text itself. Its size hint leaves room for the offset.
 */
#include "ui/widgets/shadow_label.h"

#include <QFontMetrics>
#include <QPainter>

namespace orlavo::ui {

ShadowLabel::ShadowLabel(const QString& text, int shadowSize, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_shadowSize(shadowSize)
{
}

QSize ShadowLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The width adds the shadow size for the copy's shift to the right; the height is the font's
    // alone.
    return {metrics.horizontalAdvance(m_text) + m_shadowSize, metrics.height()};
}

void ShadowLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const QRect area = rect();
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

    // The copy is painted first, so the text covers it where they overlap.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(area.translated(m_shadowSize, -m_shadowSize), flags, m_text);

    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, flags, m_text);
}

} // namespace orlavo::ui
