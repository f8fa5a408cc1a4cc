// The Search Engine page: the 32 engine check-boxes, the two buttons and the option box.
#include "ui/main_window/main_window.h"

#include "core/catalogue/engines.h"
#include "ui/widgets/control_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstddef>

namespace orlavo::ui {

namespace {
// Check-box captions and widths in engine order. A null caption is the engine's
// web-domain name, which the engine table holds; `blank` adds one trailing blank.
struct EngineBox
{
    // Null means the caption is taken from engineName(n) when the page is built.
    const char* caption;
    int width;
    bool blank;
};

// Entry n - 1 belongs to engine n.
constexpr EngineBox EngineBoxes[orlavo::EngineCount] = {
    {"Altavista", 65, false},      {"Lycos", 49, false},          {"Excite", 49, false},
    {"Google", 57, false},         {"HotBot", 57, false},         {"Magellan", 65, false},
    {"Scrub The Web", 97, false},  {"Jayde Online", 81, false},   {"All the Web ", 81, false},
    {"Aeiwi ", 49, false},         {"Info Seek", 65, false},      {"Super Snooper", 97, false},
    {"Direct Hit", 65, false},     {"Voila ", 49, false},         {"Info Space", 73, false},
    {"Splat", 49, false},          {"Northern Light ", 89, false}, {"Web Crawler", 81, false},
    {"InfoHiway ", 65, false},     {"WebsMostLinked", 105, false}, {nullptr, 81, true},
    {nullptr, 81, false},          {"Infomak ", 57, false},       {nullptr, 97, true},
    {"Yellow Pages ", 81, false},  {"Worldshopping", 89, false},  {"OneSeek", 65, false},
    {"Total SEEK ", 73, false},    {"MSN Search", 81, false},     {"whatUseek", 73, false},
    {"EuroSeek", 73, false},       {nullptr, 57, false},
};

// Engine n goes in column (n - 1) % 4 and row (n - 1) / 4. For example, engine 6 sits at left 120,
// top 24 + 24*1 = 48, and engine 32 at left 336, top 192.
constexpr int ColumnLeft[] = {16, 120, 224, 336};

// The option box's pickers as the window is built, in keyboard order.
struct PickerPlace
{
    orlavo::Picker picker;
    int left, top, width;
};

// These places hold only until an engine is ticked. onEngineTicked then moves the pickers it shows
// to 16 or 176 across, 32 down.
constexpr PickerPlace PickerPlaces[] = {
    {orlavo::Picker::Excite_Lang, 16, 32, 145},   {orlavo::Picker::Excite_Cat, 176, 32, 145},
    {orlavo::Picker::Magellan_Lang, 248, 32, 145}, {orlavo::Picker::Magellan_Cat, 264, 32, 145},
    {orlavo::Picker::Jayde_Cat, 224, 32, 145},    {orlavo::Picker::WebCraw_Lang, 48, 32, 145},
    {orlavo::Picker::WebCraw_Cat, 288, 32, 145},  {orlavo::Picker::AllDeal_Cat, 48, 32, 145},
    {orlavo::Picker::Yellow_Cat, 80, 40, 145},    {orlavo::Picker::Shopping_Cat, 72, 32, 145},
    {orlavo::Picker::TotalSeek_Cat, 80, 32, 233}, {orlavo::Picker::MSN_Cat, 112, 32, 145},
    {orlavo::Picker::whatUseek_Cat, 96, 32, 145},
};

// The \r\n breaks are split on in buildOptionBox to measure the widest line.
const QString SelectAllHint = QStringLiteral(
    "Not All search engine can be selected by the \"select all\" button. Some search  engine \r\n"
    "require  you  to  pick a category.   Please  select it  once  and  Orlavo  will \r\n"
    "remember your answer for next time use.");
} // namespace

void MainWindow::buildEnginePage(QWidget* page)
{
    // Engines are numbered from 1, while EngineBoxes and m_checkBoxes are indexed from 0.
    for (int n = 1; n <= orlavo::EngineCount; ++n) {
        const EngineBox& row = EngineBoxes[n - 1];
        QString caption = row.caption ? QString::fromLatin1(row.caption)
                                      : QString::fromUtf8(orlavo::engineName(n));
        if (row.blank)
            caption += QLatin1Char(' ');
        const QByteArray name = "CheckBox" + QByteArray::number(n);
        auto* box = makeCheckBox(page, name.constData(), caption, ColumnLeft[(n - 1) % 4],
                                 24 + 24 * ((n - 1) / 4), row.width);
        // clicked is emitted for the user's click or space bar but not for setChecked. So setTick
        // in Select All, Unselect All and applyProfile does not re-run onEngineTicked.
        connect(box, &QCheckBox::clicked, this, [this, n](bool ticked) { onEngineTicked(n, ticked); });
        m_checkBoxes[static_cast<std::size_t>(n - 1)] = box;
    }

    m_unselectAllButton = makeButton(page, "Button1", QStringLiteral("Unselect All"), 16, 218, 81, 25);
    connect(m_unselectAllButton, &QPushButton::clicked, this, [this] { unselectAllEngines(); });
    m_selectAllButton = makeButton(page, "Button2", QStringLiteral("Select All"), 104, 218, 81, 25);
    connect(m_selectAllButton, &QPushButton::clicked, this, [this] { selectAllEngines(); });

    m_engineOptions = makeGroupBox(page, "GroupBox1", 16, 244, 433, 65);
    // Lets mouse moves over the box reach this window's event filter even with no button held.
    m_engineOptions->setMouseTracking(true);
    m_engineOptions->installEventFilter(this);
    buildOptionBox(m_engineOptions);

    // Keyboard order: the first three engines, the option box, the rest, with
    // the last engine after the two buttons.
    QList<QWidget*> order{m_checkBoxes[0], m_checkBoxes[1], m_checkBoxes[2]};
    // The 13 pickers sit in keyboard order between engine 3 and engine 4.
    for (const PickerPlace& place : PickerPlaces)
        order.append(picker(place.picker));
    for (int n = 4; n <= 31; ++n)
        order.append(m_checkBoxes[static_cast<std::size_t>(n - 1)]);
    order << m_unselectAllButton << m_selectAllButton << m_checkBoxes[31];
    // Each widget is linked to the next, so Tab walks the list from first to last.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void MainWindow::buildOptionBox(QGroupBox* box)
{
    m_languageLabel = makeLabel(box, "Label19", QStringLiteral("Language"), 16, 16);
    m_categoryLabel = makeLabel(box, "Label20", QStringLiteral("Category"), 176, 16);
    m_selectAllHint = makeLabel(box, "Label46", SelectAllHint, 16, 16);
    // The hint is never narrower than 408 pixels.
    int widest = 408;  // wider where the font at hand needs it
    for (const QString& line : SelectAllHint.split(QStringLiteral("\r\n")))
        widest = std::max(widest, m_selectAllHint->fontMetrics().horizontalAdvance(line));
    m_selectAllHint->resize(widest, 39);

    for (const PickerPlace& place : PickerPlaces) {
        const orlavo::PickerInfo& info = orlavo::pickerInfo(place.picker);
        auto* combo = makeCombo(box, info.name, place.left, place.top, place.width);
        setComboItems(combo, orlavo::pickerItems(place.picker));
        combo->setEditText(QString::fromLatin1(info.name));
        // m_pickers is indexed by the Picker's value, which is how picker() finds a combo.
        m_pickers[static_cast<std::size_t>(place.picker)] = combo;

        // The three coded pickers first update their stored code. Every picker then marks the
        // profile modified.
        auto edited = [this, which = place.picker] {
            if (which == orlavo::Picker::AllDeal_Cat)
                onAllDealCategoryChanged();
            else if (which == orlavo::Picker::MSN_Cat)
                onMsnCategoryChanged();
            else if (which == orlavo::Picker::whatUseek_Cat)
                onWhatUseekCategoryChanged();
            onPickerEdited();
        };
        // activated covers a choice from the list, and textEdited covers typing. Neither fires for
        // text set from code, so loading a profile marks nothing modified.
        connect(combo, &QComboBox::activated, this, edited);
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, edited);
    }
}

} // namespace orlavo::ui
