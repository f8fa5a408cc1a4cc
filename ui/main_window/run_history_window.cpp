/*
 * Lists recorded runs in a single-select table and asks for the chosen one to be shown in the
 * report. showRuns or showProblem store the runs and the run the report already shows, then fill
 * rebuilds the rows. fill keeps m_shown as the map from table row to index in m_runs and makes the
 * shown run current again. Choosing a row by mouse, arrow keys, activation or the button goes
 * through openCurrent, which records the choice and emits openRunRequested. m_filling keeps the
 * refill's own row change from emitting, and showEvent emits shown so the owner can reload the
 * list.
 */
#include "ui/main_window/run_history_window.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orlavo::ui {

namespace {

// Column order matches the header labels set in the constructor; fill relies on every column from
// Engines on being a count, and ColumnCount sizes the cell array.
enum Column { Project, Start, Engines, Answered, Failed, NotReached, ColumnCount };

} // namespace

RunHistoryWindow::RunHistoryWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RunHistory"));
    setWindowTitle(QStringLiteral("Run History"));
    resize(620, 360);

    m_onlyProject = new QCheckBox(QStringLiteral("&Only runs of the open project"), this);
    m_onlyProject->setObjectName(QStringLiteral("OnlyThisProject"));
    // Ticked at start, so the list opens limited to the open project; each toggle refills the
    // table through fill.
    m_onlyProject->setChecked(true);
    connect(m_onlyProject, &QCheckBox::toggled, this, &RunHistoryWindow::fill);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("HistoryTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Project"), QStringLiteral("Started"),
                                        QStringLiteral("Engines"), QStringLiteral("Answered"),
                                        QStringLiteral("Failed"), QStringLiteral("Not reached")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    m_table->setTabKeyNavigation(false);
    m_table->horizontalHeader()->setSectionResizeMode(Project, QHeaderView::Stretch);
    connect(m_table, &QTableWidget::cellActivated, this, [this] { openCurrent(); });
    // Choosing a run shows it; Enter is not needed.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        // While fill sets the current row itself, m_filling is true, so selecting the run already
        // shown does not emit openRunRequested a second time.
        if (!m_filling && row != previous)
            openCurrent();
    });

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("HistoryProblem"));
    m_problem->setWordWrap(true);
    m_problem->hide();

    m_open = new QPushButton(QStringLiteral("&Show in Report"), this);
    m_open->setObjectName(QStringLiteral("OpenRun"));
    m_open->setDefault(true);
    connect(m_open, &QPushButton::clicked, this, &RunHistoryWindow::openCurrent);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_onlyProject);
    layout->addWidget(m_table);
    layout->addWidget(m_problem);
    layout->addLayout(buttons);
}

void RunHistoryWindow::showRuns(const std::vector<orlavo::RunSummary>& runs, const std::string& projectFile,
                                const std::string& shownProject, const std::string& shownRun)
{
    // The runs are held here because table rows index into m_runs after the call returns; the
    // shown project and run decide which row fill makes current.
    m_runs = runs;
    m_project = projectFile;
    m_shownProject = shownProject;
    m_shownRun = shownRun;
    // A new list replaces any earlier problem message.
    m_problem->hide();
    fill();
}

void RunHistoryWindow::showProblem(const QString& text)
{
    // Clearing the runs first empties the table and disables the button, so the message stands in
    // for the list.
    m_runs.clear();
    fill();
    m_problem->setText(text);
    m_problem->show();
}

void RunHistoryWindow::fill()
{
    m_filling = true;
    m_shown.clear();
    // With the box ticked, only runs whose projectFile equals the open project pass; e.g. runs of
    // A, B, A with A open give m_shown {0, 2}.
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        if (!m_onlyProject->isChecked() || m_runs[i].projectFile == m_project)
            m_shown.push_back(i);
    }
    m_table->setRowCount(static_cast<int>(m_shown.size()));
    for (int row = 0; row < static_cast<int>(m_shown.size()); ++row) {
        const orlavo::RunSummary& run = m_runs[m_shown[static_cast<std::size_t>(row)]];
        const QString project = QString::fromStdString(run.projectFile);
        // An empty projectFile shows as "(untitled)"; otherwise the cell shows only the file name
        // and the full path goes in the tool tip.
        const QString cells[ColumnCount] = {
            project.isEmpty() ? QStringLiteral("(untitled)") : QFileInfo(project).fileName(),
            QString::fromStdString(orlavo::runStartText(run.id)),
            QString::number(run.counts.engines),
            QString::number(run.counts.answered),
            QString::number(run.counts.failed),
            QString::number(run.counts.notReached),
        };
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column == Project && !project.isEmpty())
                item->setToolTip(project);
            // Engines, Answered, Failed and NotReached come last in the enum, so this right-aligns
            // exactly the four count columns.
            if (column >= Engines)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
    }
    // Project stretches to fill the width, so only the columns from Start on are sized to their
    // contents.
    for (int column = Start; column < ColumnCount; ++column)
        m_table->resizeColumnToContents(column);
    // Row 0 is current unless the report's run is listed; a run matches only when both its id and
    // its project file match. With no rows, -1 leaves no current cell.
    int current = m_table->rowCount() > 0 ? 0 : -1;
    for (int row = 0; row < static_cast<int>(m_shown.size()); ++row) {
        const orlavo::RunSummary& run = m_runs[m_shown[static_cast<std::size_t>(row)]];
        if (run.id == m_shownRun && run.projectFile == m_shownProject)
            current = row;
    }
    // This fires currentCellChanged, which the m_filling guard ignores.
    m_table->setCurrentCell(current, 0);
    m_open->setEnabled(m_table->rowCount() > 0);
    m_filling = false;
}

void RunHistoryWindow::openCurrent()
{
    const int row = m_table->currentRow();
    // With no current row, e.g. -1 in an empty table, there is nothing to open.
    if (row < 0 || row >= static_cast<int>(m_shown.size()))
        return;
    const orlavo::RunSummary& run = m_runs[m_shown[static_cast<std::size_t>(row)]];
    // Remembering the choice makes the next fill keep this row current instead of jumping back to
    // the previous one.
    m_shownProject = run.projectFile;
    m_shownRun = run.id;
    emit openRunRequested(run.projectFile, run.id);
}

void RunHistoryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Emitted after the base handler on every show, so the owner can read the history again each
    // time the list comes into view.
    emit shown();
}

} // namespace orlavo::ui
