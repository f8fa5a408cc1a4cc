// Engine check-boxes, the option box, Select All and Unselect All, coded pickers.
#include "ui/main_window/main_window.h"

#include "ui/main_window/engine_options.h"
#include "ui/widgets/field_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace orlavo::ui {

void MainWindow::hideEngineOptions()
{
    for (const auto& info : orlavo::allPickers())
        picker(info.picker)->hide();
    m_languageLabel->hide();
    m_categoryLabel->hide();
    m_selectAllHint->hide();
}

// Follows the tick the user sees: runs after a completed click or the space bar.
void MainWindow::onEngineTicked(int engineNumber, bool ticked)
{
    // The profile is marked modified before the early return below, so unticking an engine also
    // counts as an edit.
    setModified(true);
    hideEngineOptions();
    m_state.engines[engineNumber].selected = ticked;
    const EngineOptions* options = engineOptions(engineNumber);
    // An unticked engine, or one with no pickers, leaves the option box empty after the hide
    // above.
    if (!ticked || !options)
        return;

    // This is the category picker's left edge. It is 16 when the engine has no language picker,
    // and 176 when a language picker takes the place at 16. For example, an engine with both
    // pickers shows language at 16,32 and category at 176,32.
    int slot = 16;
    if (options->language) {
        m_languageLabel->move(16, 16);
        m_languageLabel->setText(QStringLiteral("Language"));
        m_languageLabel->adjustSize();
        m_languageLabel->show();
        QComboBox* language = picker(*options->language);
        language->move(16, 32);
        language->show();
        slot = 176;
    }
    m_categoryLabel->move(slot, 16);
    m_categoryLabel->setText(QString::fromLatin1(options->categoryCaption));
    m_categoryLabel->adjustSize();
    m_categoryLabel->show();
    QComboBox* category = picker(options->category);
    category->move(slot, 32);
    category->show();
}

void MainWindow::onEngineOptionsMouseMove()
{
    m_selectAllHint->hide();
}

void MainWindow::unselectAllEngines()
{
    hideEngineOptions();
    setModified(true);
    for (int n = orlavo::EngineTable::first; n <= orlavo::EngineTable::last; ++n)
        setTick(n, false);
}

void MainWindow::selectAllEngines()
{
    hideEngineOptions();
    m_selectAllHint->show();
    setModified(true);
    for (int n = orlavo::EngineTable::first; n <= orlavo::EngineTable::last; ++n) {
        const EngineOptions* options = engineOptions(n);
        // An engine is ticked only if it has no pickers, or if its language picker (when it has
        // one) and its category picker both show text. An engine whose category was never picked
        // stays unticked, which is what the hint shown above explains.
        const bool picked = !options
            || ((!options->language || !picker(*options->language)->currentText().isEmpty())
                && !picker(options->category)->currentText().isEmpty());
        if (picked)
            setTick(n, true);
    }
}

void MainWindow::onAllDealCategoryChanged()
{
    codedPickerChange(orlavo::Picker::AllDeal_Cat, m_state.AllDealCatID);
}

void MainWindow::onMsnCategoryChanged()
{
    codedPickerChange(orlavo::Picker::MSN_Cat, m_state.MSNCategoryID);
}

void MainWindow::onWhatUseekCategoryChanged()
{
    codedPickerChange(orlavo::Picker::whatUseek_Cat, m_state.WhatUseekChk);
}

// The stored code makes a round trip through a scratch Profile, because applyCodedPickerChange
// works on a Profile. codeOf gives the member that holds this picker's code, and the result goes
// back into the caller's state field.
void MainWindow::codedPickerChange(orlavo::Picker which, std::string& code)
{
    orlavo::Profile profile;
    profile.*orlavo::codeOf(which) = code;
    orlavo::applyCodedPickerChange(profile, which, selectedItem(picker(which)));
    code = profile.*orlavo::codeOf(which);
}

// Picks are saved in the project file, so they mark the profile modified.
void MainWindow::onPickerEdited()
{
    setModified(true);
}

} // namespace orlavo::ui
