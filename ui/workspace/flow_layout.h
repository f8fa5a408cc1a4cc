#pragma once

#include <QLayout>
#include <QList>

namespace orlavo::ui {

// Items in a row, wrapping to the next line where the row runs out of room,
// so that a section keeps to the width it gets (a workspace at twice the
// scale has 640 logical pixels).
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    // Keeps the next item on the same line as the one before it (a label
    // with its field): the two wrap together.
    void addPair(QWidget* first, QWidget* second);
    // Puts the items that follow at the right end of the last line.
    void addStretch();

    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int place(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    QList<bool> m_joined;     // item i stays on the line of item i - 1
    int m_stretchAt = -1;     // items from here go right
};

} // namespace orlavo::ui
