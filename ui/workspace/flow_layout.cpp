/*
 * Lays items out left to right and wraps to a new line when the next unit would pass the right
 * edge, and reports the height that wrapping needs at a given width. m_joined runs parallel to
 * m_items and marks an item that must stay on the line of the item before it, so the two widgets
 * of addPair wrap as one unit. m_stretchAt marks the first item that goes to the right end of the
 * last line. A single routine, place, both measures for heightForWidth and positions for
 * setGeometry, so the height asked for matches the placing done at the same width.
 */
#include "ui/workspace/flow_layout.h"

#include <QStyle>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace orlavo::ui {

FlowLayout::FlowLayout(QWidget* parent)
    : QLayout(parent)
{
    // Six pixels is both the gap between units on a line and the gap between lines.
    setSpacing(6);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items: taking index 0 until nothing is left removes and deletes each
    // one.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    // One flag per item keeps m_joined the same length as m_items; a new item starts unjoined.
    m_joined.append(false);
}

void FlowLayout::addPair(QWidget* first, QWidget* second)
{
    addWidget(first);
    addWidget(second);
    // addWidget goes through addItem, so the last flag belongs to the second widget and joins it
    // to the first.
    m_joined.last() = true;
}

void FlowLayout::addStretch()
{
    // The index the next added item will get, so only items added after this call go right.
    m_stretchAt = count();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    m_joined.removeAt(index);
    // The item that followed the removed one must not become joined to the item before the removed
    // one.
    if (index < m_joined.size())
        m_joined[index] = false;
    // Shifting the mark keeps the stretch in front of the same following item.
    if (m_stretchAt > index)
        --m_stretchAt;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    // Measuring only: with apply false, place sets no geometry and just returns the height.
    return place(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // The widest pair that cannot be split, at its least.
    QSize least;
    int run = 0;
    for (int i = 0; i < count(); ++i) {
        const QSize item = m_items.at(i)->minimumSize();
        // A joined item adds to the running width of its chain; any other item starts a new chain.
        // Example: a 40-pixel label joined by a 100-pixel field with spacing 6 gives 146.
        run = m_joined.at(i) ? run + spacing() + item.width() : item.width();
        least = least.expandedTo(QSize(run, item.height()));
    }
    const QMargins m = contentsMargins();
    return least + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    // Units are what wraps as one: an item and those joined to it.
    struct Unit
    {
        int first = 0;
        int last = 0;
        int width = 0;
        int height = 0;
    };
    QList<Unit> units;
    for (int i = 0; i < count(); ++i) {
        if (m_items.at(i)->isEmpty())
            continue;
        const QSize hint = m_items.at(i)->sizeHint();
        // The item at the stretch mark always opens a new unit, so no pair spans the point where
        // items move right.
        if (m_joined.at(i) && !units.isEmpty() && i != m_stretchAt) {
            Unit& u = units.last();
            u.last = i;
            u.width += gap + hint.width();
            u.height = std::max(u.height, hint.height());
        } else {
            units.append({i, i, hint.width(), hint.height()});
        }
    }
    int y = area.top();
    int lineHeight = 0;
    QList<QPair<const Unit*, int>> line; // a unit and its x
    const auto finishLine = [&] {
        if (apply) {
            for (const auto& [u, x] : line) {
                int at = x;
                // A unit wider than the whole line is squeezed to the line's width, and its items
                // share what is left.
                const int room = std::min(u->width, area.width());
                int left = room;
                for (int i = u->first; i <= u->last; ++i) {
                    QLayoutItem* item = m_items.at(i);
                    if (item->isEmpty())
                        continue;
                    // The last item of a unit wider than the line gives way.
                    int w = i == u->last ? left : std::min(item->sizeHint().width(), left);
                    // No item goes below its minimum width, so on a very narrow line a unit can
                    // still run past the right edge.
                    w = std::max(w, item->minimumSize().width());
                    // An item taller than the line is cut to the line's height; a shorter one is
                    // centred vertically.
                    const int h = std::min(item->sizeHint().height(), lineHeight);
                    item->setGeometry(QRect(at, y + (lineHeight - h) / 2, w, h));
                    at += w + gap;
                    left -= w + gap;
                }
            }
        }
        line.clear();
        y += lineHeight;
        lineHeight = 0;
    };
    int x = area.left();
    int rightStart = units.size();
    // rightStart is the first unit at or after the stretch, or units.size() when there is no
    // stretch or nothing follows it.
    for (int n = 0; n < units.size(); ++n)
        if (m_stretchAt >= 0 && units.at(n).first >= m_stretchAt) {
            rightStart = n;
            break;
        }
    for (int n = 0; n < rightStart; ++n) {
        const Unit& u = units.at(n);
        // A line wraps only when it already holds a unit, so an over-wide unit still gets a line
        // of its own. Example: a 300-pixel area with gap 6 and units of 100, 150 and 80: the first
        // two sit at 0 and 106, and the third (262 + 80 > 300) starts the next line.
        if (!line.isEmpty() && x + u.width > area.right() + 1) {
            finishLine();
            y += gap;
            x = area.left();
        }
        line.append({&u, x});
        x += u.width + gap;
        lineHeight = std::max(lineHeight, u.height);
    }
    // The items after the stretch, together at the right end.
    int rightWidth = 0;
    for (int n = rightStart; n < units.size(); ++n)
        rightWidth += (n > rightStart ? gap : 0) + units.at(n).width;
    if (rightStart < units.size()) {
        // The right group as a whole goes to a new line when it does not fit after the left items.
        if (!line.isEmpty() && x + rightWidth > area.right() + 1) {
            finishLine();
            y += gap;
        }
        // Right-aligns the group; a group wider than the area starts at the left edge instead.
        x = std::max(area.left(), area.right() + 1 - rightWidth);
        for (int n = rightStart; n < units.size(); ++n) {
            const Unit& u = units.at(n);
            // Inside a right group wider than the line, its units wrap as well, each new line
            // starting at the left.
            if (x > area.left() && x + u.width > area.right() + 1) {
                finishLine();
                y += gap;
                x = area.left();
            }
            line.append({&u, x});
            x += u.width + gap;
            lineHeight = std::max(lineHeight, u.height);
        }
    }
    if (!line.isEmpty())
        finishLine();
    // y began below the top margin and stops after the last line with no trailing gap, so adding
    // the bottom margin gives the full height.
    return y - rect.top() + contentsMargins().bottom();
}

} // namespace orlavo::ui
