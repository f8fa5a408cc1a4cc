// The Contact Info page and the Site Info page.
#include "ui/unit1.h"

#include "core/countries.h"
#include "ui/control_factory.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace orlavo::ui {

namespace {
// Which kind of control a row builds.
enum class Input { Edit, Combo, Memo };

// One captioned input; the label stands 16 pixels above it. Rows are in
// keyboard order, and `field` is the input's place in orlavo::ProfileFields.
struct FieldRow
{
    const char* label;
    const char* caption;
    int field;
    Input kind;
    int left, top, width, height;
};

// Two columns of six rows, the left at x 16 and the right at x 240. Field numbers 0 to 11 follow
// the array order, so the tab chain runs down the left column and then the right.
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

// Fields 12 to 15 span the full width. The two memos are taller so they can hold several lines.
constexpr FieldRow SiteRows[] = {
    {"Label1", "Your Site Title ", 12, Input::Edit, 16, 32, 433, 21},
    {"Label2", "Your Url ", 13, Input::Edit, 16, 80, 433, 21},
    {"Label3", "Enter Key words that relate to your site", 14, Input::Memo, 16, 128, 433, 41},
    {"Label4", "Tell us about your site (25 words or less)", 15, Input::Memo, 16, 192, 433, 105},
};

} // namespace

void TForm1::buildContactPage(QWidget* page)
{
    QWidget* previous = nullptr;
    for (const FieldRow& row : ContactRows) {
        // The input's object name comes from the profile field table, which ties the control to
        // its profile entry.
        const char* name = orlavo::ProfileFields[row.field].name;
        // The label sits 16 pixels above its input, e.g. the first row puts its label at y 16 and
        // its edit at y 32.
        makeLabel(page, row.label, QString::fromLatin1(row.caption), row.left, row.top - 16);
        QWidget* input = nullptr;
        if (row.kind == Input::Combo) {
            auto* combo = makeCombo(page, name, row.left, row.top, row.width);
            // Field 8 (Country ID) lists codes and field 9 lists names.
            setComboItems(combo, row.field == 8 ? orlavo::countryCodes() : orlavo::countryNames());
            combo->setEditText(QString::fromLatin1(name));  // as built; start-up empties it
            connect(combo, &QComboBox::editTextChanged, this, [this] { FieldChange(); });
            input = combo;
        } else {
            auto* edit = makeEdit(page, name, row.left, row.top, row.width);
            edit->setText(QString::fromLatin1(name));  // as built; start-up empties it
            connect(edit, &QLineEdit::textChanged, this, [this] { FieldChange(); });
            input = edit;
        }
        // m_fields is indexed by field number, so each control lands in its own field's slot.
        m_fields[static_cast<std::size_t>(row.field)] = input;
        // Chaining each input after the one before it gives a tab order that follows the rows.
        if (previous)
            setTabOrder(previous, input);
        previous = input;
    }
    // Sits on the Country ID row to the right of its 97-wide combo: 240 + 97 = 337, and the button
    // starts at 344.
    auto* view = makeSpeedButton(page, "SpeedButton6", QStringLiteral("View country ID"), 344,
                                 128, 105, 22);
    connect(view, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
}

void TForm1::buildSitePage(QWidget* page)
{
    QWidget* previous = nullptr;
    for (const FieldRow& row : SiteRows) {
        const char* name = orlavo::ProfileFields[row.field].name;
        makeLabel(page, row.label, QString::fromLatin1(row.caption), row.left, row.top - 16);
        QWidget* input = nullptr;
        // Memos are given no starting text, unlike edits, which start with their field name.
        if (row.kind == Input::Memo) {
            auto* memo = makeMemo(page, name, row.left, row.top, row.width, row.height);
            connect(memo, &QPlainTextEdit::textChanged, this, [this] { FieldChange(); });
            input = memo;
        } else {
            auto* edit = makeEdit(page, name, row.left, row.top, row.width);
            edit->setText(QString::fromLatin1(name));  // as built; start-up empties it
            connect(edit, &QLineEdit::textChanged, this, [this] { FieldChange(); });
            input = edit;
        }
        m_fields[static_cast<std::size_t>(row.field)] = input;
        if (previous)
            setTabOrder(previous, input);
        previous = input;
    }
}

} // namespace orlavo::ui
