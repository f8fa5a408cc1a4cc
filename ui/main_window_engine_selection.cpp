// Engine check-boxes, the option box, Select All and Unselect All, coded pickers.
#include "ui/main_window.h"

#include "ui/engine_options.h"
#include "ui/field_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace orlavo::ui {

// Hides every picker and the three labels, so each action below starts from an empty option area.
void TForm1::Hide_All()
{
    for (const auto& info : orlavo::allPickers())
        picker(info.picker)->hide();
    Label19->hide();
    Label20->hide();
    Label46->hide();
}

// Follows the tick the user sees: runs after a completed click or the space bar.
void TForm1::CheckBoxClick(int EngineNumber, bool ticked)
{
    // These steps run before the early return, so unticking also marks the project modified and
    // clears the option area.
    setModified(true);
    Hide_All();
    m_state.Engines[EngineNumber].Selected = ticked;
    const EngineOptions* options = engineOptions(EngineNumber);
    // An engine being unticked, or one without options, shows no pickers.
    if (!ticked || !options)
        return;

    // The category picker sits at x 16, or at x 176 when a language picker takes the first slot.
    int slot = 16;
    if (options->language) {
        Label19->move(16, 16);
        Label19->setText(QStringLiteral("Language"));
        Label19->adjustSize();
        Label19->show();
        QComboBox* language = picker(*options->language);
        language->move(16, 32);
        language->show();
        slot = 176;
    }
    Label20->move(slot, 16);
    Label20->setText(QString::fromLatin1(options->categoryCaption));
    Label20->adjustSize();
    Label20->show();
    QComboBox* category = picker(options->category);
    category->move(slot, 32);
    category->show();
}

void TForm1::GroupBox1MouseMove()
{
    Label46->hide();
}

void TForm1::Button1Click()
{
    Hide_All();
    setModified(true);
    // Unticks every engine from first to last through setTick.
    for (int n = orlavo::EngineTable::first; n <= orlavo::EngineTable::last; ++n)
        setTick(n, false);
}

void TForm1::Button2Click()
{
    Hide_All();
    Label46->show();
    setModified(true);
    for (int n = orlavo::EngineTable::first; n <= orlavo::EngineTable::last; ++n) {
        const EngineOptions* options = engineOptions(n);
        // An engine is ticked only if it has no options, or if its category picker and any
        // language picker all have a current text; e.g. an empty category leaves the engine
        // unticked.
        const bool picked = !options
            || ((!options->language || !picker(*options->language)->currentText().isEmpty())
                && !picker(options->category)->currentText().isEmpty());
        if (picked)
            setTick(n, true);
    }
}

void TForm1::AllDeal_CatChange()
{
    codedPickerChange(orlavo::Picker::AllDeal_Cat, m_state.AllDealCatID);
}

void TForm1::MSN_CatChange()
{
    codedPickerChange(orlavo::Picker::MSN_Cat, m_state.MSNCategoryID);
}

void TForm1::whatUseek_CatChange()
{
    codedPickerChange(orlavo::Picker::whatUseek_Cat, m_state.WhatUseekChk);
}

void TForm1::codedPickerChange(orlavo::Picker which, std::string& code)
{
    orlavo::Profile profile;
    // Seeds a blank Profile with the stored code through the member pointer that codeOf returns,
    // lets applyCodedPickerChange work on it, then copies the result back into the state field.
    profile.*orlavo::codeOf(which) = code;
    orlavo::applyCodedPickerChange(profile, which, selectedItem(picker(which)));
    code = profile.*orlavo::codeOf(which);
}

// Picks are saved in the project file, so they mark the profile modified.
void TForm1::PickerEdited()
{
    setModified(true);
}

} // namespace orlavo::ui
