/*
 * Builds the Pages section. A PagesModel of the database's page states sits behind a PagesFilter
 * and is shown in a sortable table. A find box and a state drop-down drive the filter, and a label
 * counts the rows shown. refresh rereads the states, on demand and on every show. The action
 * buttons, copied into the context menu, turn the selected rows' addresses into request signals or
 * open, copy or export them themselves. updateButtons enables those buttons only while some row is
 * selected, and the engine buttons stay hidden until setEngineReady shows them.
 */
#include "ui/workspace/pages_section.h"

#include "core/files/file_error.h"
#include "ui/widgets/address_opener.h"
#include "ui/widgets/file_export.h"
#include "ui/widgets/named_widget.h"
#include "ui/workspace/flow_layout.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orlavo::ui {

namespace {

// The state filter's choices, in the order of the drop-down.
const struct
{
    // The filter this choice sets; the drop-down keeps it as the item's data.
    PageFilter filter;
    const char* words;
} States[] = {
    {PageFilter::All, "All pages"},
    {PageFilter::NotChecked, "Not checked"},
    {PageFilter::NotReady, "Not ready"},
    {PageFilter::NotAnnounced, "Ready, not announced"},
    {PageFilter::Changed, "Changed since last send"},
    {PageFilter::NotIndexed, "Announced, not on Google"},
    {PageFilter::Indexed, "On Google"},
    {PageFilter::NotCrawledByBing, "Announced, never crawled by Bing"},
    {PageFilter::YandexFailed, "Yandex re-crawl failed"},
    {PageFilter::NotTakenByBaidu, "Ready, not taken by Baidu"},
};

} // namespace

PagesSection::PagesSection(Deps deps, QWidget* parent)
    : QWidget(parent)
    , m_deps(std::move(deps))
{
    setObjectName(QStringLiteral("PagesSection"));
    m_model = new PagesModel(this);
    m_filter = new PagesFilter(this);
    m_filter->setSourceModel(m_model);
    // The proxy sorts by the model's SortRole values, so times sort as numbers and the next step
    // sorts by stage.
    m_filter->setSortRole(PagesModel::SortRole);

    m_text = named(new QLineEdit(this), "PagesFilterEdit");
    m_text->setPlaceholderText(tr("part of an address"));
    m_text->setClearButtonEnabled(true);
    // Wide enough for about sixteen average characters.
    m_text->setMinimumWidth(fontMetrics().averageCharWidth() * 16);
    auto* textLabel = new QLabel(tr("&Find:"), this);
    textLabel->setBuddy(m_text);
    m_state = named(new QComboBox(this), "PagesStateBox");
    for (const auto& state : States)
        m_state->addItem(tr(state.words), static_cast<int>(state.filter));
    auto* stateLabel = new QLabel(tr("&Show:"), this);
    stateLabel->setBuddy(m_state);
    m_count = named(new QLabel(this), "PagesCount");
    // Filters and buttons wrap where the section is narrow (twice the scale
    // leaves it some 500 logical pixels); the table's columns scroll inside it.
    auto* filterRow = new FlowLayout;
    filterRow->addPair(textLabel, m_text);
    filterRow->addPair(stateLabel, m_state);
    filterRow->addStretch();
    filterRow->addWidget(m_count);

    m_view = named(new QTableView(this), "PagesView");
    m_view->setModel(m_filter);
    m_view->setSortingEnabled(true);
    // Starts in ascending address order, which PagesFilter::lessThan makes natural (item-2 before
    // item-10).
    m_view->sortByColumn(PagesModel::Address, Qt::AscendingOrder);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    // Every address of a site starts alike: what tells them apart is at the end.
    m_view->setTextElideMode(Qt::ElideLeft);
    m_view->setTabKeyNavigation(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->verticalHeader()->hide();
    // Rows of one height: 50,000 of them scroll without measuring each.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed height of one text line plus 6 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    header->setTextElideMode(Qt::ElideRight);
    // The width of one formatted time plus 16 pixels of padding. It is shared by every time
    // column, including the crawl columns set below.
    const int digit = fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + 16;
    for (int column : {PagesModel::Checked, PagesModel::Sent, PagesModel::Inspected})
        m_view->setColumnWidth(column, digit);
    m_view->setColumnWidth(PagesModel::Address, fontMetrics().averageCharWidth() * 36);
    m_view->setColumnWidth(PagesModel::Next, fontMetrics().averageCharWidth() * 30);
    // These widths are measured from the longest value each column is expected to show.
    m_view->setColumnWidth(PagesModel::Check, fontMetrics().horizontalAdvance(QStringLiteral("could not check")) + 16);
    m_view->setColumnWidth(PagesModel::Answer, fontMetrics().horizontalAdvance(QStringLiteral("200 received")) + 16);
    m_view->setColumnWidth(PagesModel::Google, fontMetrics().horizontalAdvance(QStringLiteral("neutral")) + 24);
    m_view->setColumnWidth(PagesModel::Coverage, fontMetrics().averageCharWidth() * 24);
    for (int column : {PagesModel::GoogleCrawl, PagesModel::BingCrawl})
        m_view->setColumnWidth(column, digit);
    m_view->setColumnWidth(PagesModel::YandexState, fontMetrics().horizontalAdvance(QStringLiteral("IN_PROGRESS")) + 24);
    m_view->setColumnWidth(PagesModel::BaiduAnswer, fontMetrics().averageCharWidth() * 20);

    m_check = named(new QPushButton(tr("&Check Again"), this), "CheckPagesButton");
    m_announce = named(new QPushButton(tr("&Announce with IndexNow"), this), "AnnouncePagesButton");
    m_inspect = named(new QPushButton(tr("&Inspect with Google"), this), "InspectPagesButton");
    m_open = named(new QPushButton(tr("&Open in Browser"), this), "OpenPagesButton");
    m_copy = named(new QPushButton(tr("Cop&y Addresses"), this), "CopyPagesButton");
    m_export = named(new QPushButton(tr("&Export CSV..."), this), "ExportPagesButton");
    // One hidden button per engine. Each lambda captures its own engine and reads the selection
    // only when clicked.
    for (const auto engine : {orlavo::engines::Engine::Bing, orlavo::engines::Engine::Yandex,
                              orlavo::engines::Engine::Baidu}) {
        const QString name = QString::fromUtf8(orlavo::engines::engineTitle(engine));
        auto* button = new QPushButton(tr("Submit to %1").arg(name), this);
        button->setObjectName(QStringLiteral("SubmitTo%1Button").arg(name));
        button->hide();
        // Submitting to an engine is left to whoever handles engineSubmitRequested; this section
        // only passes on the engine and the selected addresses.
        connect(button, &QPushButton::clicked, this,
                [this, engine] { emit engineSubmitRequested(engine, selectedAddresses()); });
        m_engines.emplace_back(engine, button);
    }
    auto* buttons = new FlowLayout;
    // The action buttons first, in the order actionButtons gives, then a stretch, then Export at
    // the far end.
    for (QPushButton* b : actionButtons())
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_export);

    m_menu = new QMenu(this);
    // Each menu entry clicks its button, so a handler is connected once and serves both paths.
    const auto mirror = [this](QPushButton* button) {
        QAction* action = m_menu->addAction(button->text());
        connect(action, &QAction::triggered, button, &QPushButton::click);
        // The menu offers what the buttons offer, when they offer it.
        connect(m_menu, &QMenu::aboutToShow, action, [action, button] {
            action->setEnabled(button->isEnabled());
            action->setVisible(!button->isHidden());
        });
    };
    for (QPushButton* b : actionButtons())
        mirror(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    // Refiltering changes how many rows are shown, so the count is redone straight after.
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter->setText(text);
        updateCount();
    });
    // The choice's stored int is cast back to a PageFilter.
    connect(m_state, &QComboBox::currentIndexChanged, this, [this] {
        m_filter->setState(static_cast<PageFilter>(m_state->currentData().toInt()));
        updateCount();
    });
    // Any change of selection re-decides which buttons are enabled.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &PagesSection::updateButtons);
    connect(m_view, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_view->viewport()->mapToGlobal(at)); });
    // Activating a row (double-click or Enter) opens the selected pages.
    connect(m_view, &QTableView::activated, this, &PagesSection::openSelected);
    connect(m_check, &QPushButton::clicked, this, [this] { emit checkRequested(selectedAddresses()); });
    connect(m_announce, &QPushButton::clicked, this, [this] { emit announceRequested(selectedAddresses()); });
    connect(m_inspect, &QPushButton::clicked, this, [this] { emit inspectRequested(selectedAddresses()); });
    connect(m_open, &QPushButton::clicked, this, &PagesSection::openSelected);
    connect(m_copy, &QPushButton::clicked, this, &PagesSection::copySelected);
    connect(m_export, &QPushButton::clicked, this, &PagesSection::exportShown);
    updateButtons();
}

// A missing siteUrl passes an empty site. If reading throws, pages stays empty, so the table is
// cleared rather than left stale.
void PagesSection::refresh()
{
    std::vector<orlavo::store::PageState> pages;
    QString problem;
    try {
        pages = orlavo::store::pageStates(m_deps.database, m_deps.siteUrl ? m_deps.siteUrl().toStdString() : "");
    } catch (const FileError& e) {
        problem = tr("The pages could not be read: %1").arg(QString::fromStdString(e.what()));
    }
    m_model->setPages(std::move(pages));
    // The count is set first, then replaced by the error when there is one, so a failure is not
    // hidden behind "no page is known".
    updateCount();
    if (!problem.isEmpty())
        m_count->setText(problem);
    updateButtons();
}

// Each show rereads the database, so work done elsewhere appears when the section comes back into
// view.
void PagesSection::showEvent(QShowEvent* event)
{
    refresh();
    QWidget::showEvent(event);
}

// Plural forms come from %n; with 12 of 40 rows shown the label reads "12 of 40 pages".
void PagesSection::updateCount()
{
    const int all = m_model->rowCount();
    const int shown = m_filter->rowCount();
    if (all == 0)
        m_count->setText(tr("No page of this site is known yet: check the site, or announce it."));
    else
        m_count->setText(shown == all ? tr("%n page(s)", nullptr, all) : tr("%1 of %n page(s)", nullptr, all).arg(shown));
}

void PagesSection::updateButtons()
{
    const bool any = m_view->selectionModel()->hasSelection();
    for (QPushButton* b : actionButtons())
        b->setEnabled(any);
    // Export needs only rows in the model. If the filter hides them all, the file holds just the
    // heading line.
    m_export->setEnabled(m_model->rowCount() > 0);
    if (m_deps.inspectionsLeft)
        m_inspect->setToolTip(m_deps.inspectionsLeft());
}

// This order is the order of both the button row and the context menu. Export stays out, because
// it works without a selection.
QList<QPushButton*> PagesSection::actionButtons() const
{
    QList<QPushButton*> buttons{m_check, m_announce, m_inspect};
    for (const auto& [engine, button] : m_engines)
        buttons << button;
    buttons << m_open << m_copy;
    return buttons;
}

void PagesSection::setEngineReady(orlavo::engines::Engine engine, bool ready)
{
    // Only the matching engine's button changes; the others keep their state.
    for (const auto& [which, button] : m_engines)
        if (which == engine)
            button->setVisible(ready);
}

QStringList PagesSection::selectedAddresses() const
{
    QStringList addresses;
    // The selected rows are proxy rows. Sorting their numbers gives the addresses in the order
    // shown rather than the order they were clicked.
    const QModelIndexList rows = m_view->selectionModel()->selectedRows(PagesModel::Address);
    QList<int> order;
    for (const QModelIndex& index : rows)
        order << index.row();
    std::sort(order.begin(), order.end());
    for (int row : order)
        addresses << m_filter->index(row, PagesModel::Address).data().toString();
    return addresses;
}

void PagesSection::openSelected()
{
    const QStringList addresses = selectedAddresses();
    // A browser tab per page, and no more than a handful at once.
    constexpr int MostAtOnce = 10;
    for (const QString& address : addresses.mid(0, MostAtOnce))
        openAddress(m_deps.opener, m_deps.dialogs, this, address);
}

void PagesSection::copySelected()
{
    // One address a line, in shown order.
    QApplication::clipboard()->setText(selectedAddresses().join(QLatin1Char('\n')));
}

void PagesSection::exportShown()
{
    // The filter is exported, not the model, so the file holds exactly the rows shown, in the
    // order shown.
    exportCsvFile(m_deps.dialogs, this, QStringLiteral("pages.csv"), shownPagesCsv(*m_filter));
}

} // namespace orlavo::ui
