#pragma once

#include <QString>
#include <QWidget>

namespace orlavo::ui {

// A label drawn twice: first a copy of its text in the button-highlight colour,
// moved right and up by the shadow size, then the text in its font colour
// (the palette's WindowText) at its place.
class ShadowLabel : public QWidget
{
    Q_OBJECT
public:
    ShadowLabel(const QString& text, int shadowSize, QWidget* parent);

    QString text() const { return m_text; }
    int shadowSize() const { return m_shadowSize; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_shadowSize;
};

} // namespace orlavo::ui
