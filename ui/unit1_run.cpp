/*
 * Completes TForm1's RunState type and its deleter here, so that TForm1's destructor, defaulted in
 * this file, can destroy the run state it holds.
 */
#include "ui/unit1.h"

namespace orlavo::ui {

struct TForm1::RunState
{
};

void TForm1::RunStateDelete::operator()(RunState* run) const noexcept
{
    delete run;
}

TForm1::~TForm1() = default;

void TForm1::initRun() {}

void TForm1::SpeedButton1Click() {}
void TForm1::SpeedButton2Click() {}
void TForm1::SpeedButton5Click() {}
void TForm1::Timer1Timer() {}
void TForm1::WebBrowser1ProgressChange(int, int) {}
void TForm1::Submit_Now(int) {}

} // namespace orlavo::ui
