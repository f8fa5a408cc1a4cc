// The profile as the main window's controls hold it.
#include "ui/main_window/main_window.h"

#include "ui/widgets/field_text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

#include <cstddef>

namespace orlavo::ui {

QComboBox* MainWindow::picker(orlavo::Picker which) const
{
    return m_pickers[static_cast<std::size_t>(which)];
}

// Builds the profile from the controls. Fields go in ProfileFields order, engine n's tick comes
// from check-box n - 1, and each picker gives its text. Coded pickers also give their selected
// item, while their codes come from m_state.
orlavo::Profile MainWindow::currentProfile() const
{
    orlavo::Profile profile;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        profile.*orlavo::ProfileFields[i].member = fieldText(m_fields[i]).toStdString();
    for (int n = orlavo::EngineTable::first; n <= orlavo::EngineTable::last; ++n)
        profile.ticks[n] = m_checkBoxes[static_cast<std::size_t>(n - 1)]->isChecked();
    for (const auto& info : orlavo::allPickers()) {
        const QComboBox* box = picker(info.picker);
        profile.*info.text = box->currentText().toStdString();
        if (orlavo::isCodedPicker(info.picker))
            profile.*orlavo::pickOf(info.picker) = selectedItem(box);
    }
    profile.AllDealCatID = m_state.AllDealCatID;
    profile.MSNCategoryID = m_state.MSNCategoryID;
    profile.WhatUseekChk = m_state.WhatUseekChk;
    profile.indexNow = m_indexNow;
    profile.google = m_google;
    return profile;
}

void MainWindow::applyProfile(const orlavo::Profile& profile)
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        setFieldText(m_fields[i], QString::fromStdString(profile.*orlavo::ProfileFields[i].member));
    for (const auto& info : orlavo::allPickers()) {
        QComboBox* box = picker(info.picker);
        setFieldText(box, QString::fromStdString(profile.*info.text));
        if (orlavo::isCodedPicker(info.picker)) {
            // Picks are counted from 1: item 1 selects index 0. Zero or a value past the list
            // leaves the combo's selection as it was.
            const int item = profile.*orlavo::pickOf(info.picker);
            if (item >= 1 && item <= box->count())
                box->setCurrentIndex(item - 1);
        }
    }
    m_state.AllDealCatID = profile.AllDealCatID;
    m_state.MSNCategoryID = profile.MSNCategoryID;
    m_state.WhatUseekChk = profile.WhatUseekChk;
    setIndexNowSettings(profile.indexNow);
    setGoogleSettings(profile.google);
    for (int n = orlavo::EngineTable::first; n <= orlavo::EngineTable::last; ++n)
        setTick(n, profile.ticks[n]);
}

void MainWindow::freshProfile()
{
    m_state.projectFileName.clear();
    hideEngineOptions();
    // Starts from what the controls hold, so startFreshProfile can keep part of it. Only fields,
    // ticks and the IndexNow and Google settings are written back, so pickers keep their text.
    orlavo::Profile profile = currentProfile();
    orlavo::startFreshProfile(profile);
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        setFieldText(m_fields[i], QString::fromStdString(profile.*orlavo::ProfileFields[i].member));
    for (int n = orlavo::EngineTable::first; n <= orlavo::EngineTable::last; ++n)
        setTick(n, profile.ticks[n]);
    setIndexNowSettings(profile.indexNow);
    setGoogleSettings(profile.google);
    setModified(false);
    setProjectCaption();
}

void MainWindow::setTick(int engineNumber, bool ticked)
{
    // engineNumber counts from 1. setChecked does not emit clicked, so onEngineTicked is not
    // called from here.
    m_checkBoxes[static_cast<std::size_t>(engineNumber - 1)]->setChecked(ticked);
    m_state.engines[engineNumber].selected = ticked;
}

void MainWindow::setModified(bool modified)
{
    // The Save action's enabled state is the modified mark. isModified reads it back, so the two
    // cannot drift apart.
    m_saveAction->setEnabled(modified);
    // Every change passes here: edits, ticks and picks set the mark; New and
    // Open clear it once they have replaced the profile.
    emit profileChanged();
}

bool MainWindow::isModified() const
{
    return m_saveAction->isEnabled();
}

} // namespace orlavo::ui
