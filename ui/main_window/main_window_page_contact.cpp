// The Contact Info page and the Site Info page.
#include "ui/main_window/main_window.h"

#include "core/catalogue/countries.h"
#include "ui/widgets/button_shortcut.h"
#include "ui/widgets/control_factory.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <array>
#include <span>

namespace orlavo::ui {

namespace {
// Chooses which control buildFieldRows makes for a row: a line edit, a combo box or a plain-text
// memo.
enum class Input { Edit, Combo, Memo };

// One captioned input; the label stands 16 pixels above it. Rows are in
// keyboard order, and `field` is the input's place in orlavo::ProfileFields.
struct FieldRow
{
    // This is the caption label's object name. `caption` is its text.
    const char* label;
    const char* caption;
    int field;
    Input kind;
    // These are the input's geometry. The caption label is placed at left, top - 16.
    int left, top, width, height;
};

// Two columns at left 16 and 240, with tops stepping by 48, filling profile fields 0 to 11. The
// only combos are Country ID and Country.
constexpr FieldRow ContactRows[] = {
    {"Label5", "Name Of Organization : ", 0, Input::Edit, 16, 32, 209, 21},
    {"Label6", "E-mail Address: ", 1, Input::Edit, 16, 80, 209, 21},
    {"Label7", "First Name : ", 2, Input::Edit, 16, 128, 209, 21},
    {"Label16", "Last Name :", 3, Input::Edit, 16, 176, 209, 21},
    {"Label9", "Street : ", 4, Input::Edit, 16, 224, 209, 21},
    {"Label10", "City : ", 5, Input::Edit, 16, 272, 209, 21},
    {"Label11", "State : ", 6, Input::Edit, 240, 32, 209, 21},
    {"Label12", "Zip :", 7, Input::Edit, 240, 80, 209, 21},
    {"Label13", "Country ID: ", 8, Input::Combo, 240, 128, 97, 21},
    {"Label17", "Country :", 9, Input::Combo, 240, 176, 209, 21},
    {"Label8", "Phone :", 10, Input::Edit, 240, 224, 209, 21},
    {"Label14", "Fax : ", 11, Input::Edit, 240, 272, 209, 21},
};

// These fill fields 12 to 15. With ContactRows, every one of the 16 slots in m_fields is set once
// both pages are built.
constexpr FieldRow SiteRows[] = {
    {"Label1", "Your Site Title ", 12, Input::Edit, 16, 32, 433, 21},
    {"Label2", "Your Url ", 13, Input::Edit, 16, 80, 433, 21},
    {"Label3", "Enter Key words that relate to your site", 14, Input::Memo, 16, 128, 433, 41},
    {"Label4", "Tell us about your site (25 words or less)", 15, Input::Memo, 16, 192, 433, 105},
};

// The combo in this row is filled with country codes. The other combo, Country, gets country
// names.
constexpr int CountryIdField = 8; // Country_ID in orlavo::ProfileFields

// Builds captioned inputs in keyboard order, each edit reporting to
// onFieldChanged, and keeps each input at its place in orlavo::ProfileFields.
void buildFieldRows(QWidget* page, std::span<const FieldRow> rows, MainWindow* form,
                    std::array<QWidget*, 16>& fields)
{
    // Each input is chained to the one before it, so Tab follows the row order.
    QWidget* previous = nullptr;
    for (const FieldRow& row : rows) {
        const char* name = orlavo::ProfileFields[row.field].name;
        makeLabel(page, row.label, QString::fromLatin1(row.caption), row.left, row.top - 16);
        QWidget* input = nullptr;
        switch (row.kind) {
        case Input::Combo: {
            auto* combo = makeCombo(page, name, row.left, row.top, row.width);
            setComboItems(combo, row.field == CountryIdField ? orlavo::countryCodes()
                                                            : orlavo::countryNames());
            // Until cleared, the combo shows its own field name as text.
            combo->setEditText(QString::fromLatin1(name));  // as built; start-up empties it
            QObject::connect(combo, &QComboBox::editTextChanged, form, [form] { form->onFieldChanged(); });
            input = combo;
            break;
        }
        case Input::Memo: {
            auto* memo = makeMemo(page, name, row.left, row.top, row.width, row.height);
            QObject::connect(memo, &QPlainTextEdit::textChanged, form, [form] { form->onFieldChanged(); });
            input = memo;
            break;
        }
        case Input::Edit: {
            auto* edit = makeEdit(page, name, row.left, row.top, row.width);
            edit->setText(QString::fromLatin1(name));  // as built; start-up empties it
            QObject::connect(edit, &QLineEdit::textChanged, form, [form] { form->onFieldChanged(); });
            input = edit;
            break;
        }
        }
        // The first row has nothing before it to chain from.
        if (previous)
            QWidget::setTabOrder(previous, input);
        previous = input;
        // Slots are indexed by place in ProfileFields, so currentProfile and applyProfile can walk
        // m_fields with the same index as the field table.
        fields[static_cast<std::size_t>(row.field)] = input;
    }
}

} // namespace

void MainWindow::buildContactPage(QWidget* page)
{
    buildFieldRows(page, ContactRows, this, m_fields);
    // F2 presses this button from anywhere in the window.
    auto* view = makeSpeedButton(page, "SpeedButton6", QStringLiteral("View country ID"), 344,
                                 128, 105, 22);
    connect(view, &QToolButton::clicked, this, [this] { showCountryIds(); });
    addButtonShortcut(this, view, QKeySequence(Qt::Key_F2));
}

void MainWindow::buildSitePage(QWidget* page)
{
    buildFieldRows(page, SiteRows, this, m_fields);
}

} // namespace orlavo::ui
