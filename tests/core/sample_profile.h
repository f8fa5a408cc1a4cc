#pragma once

#include "core/project/profile.h"

namespace orlavo::fixtures {

// The profile of the sample project file: engines 1, 3, 4, 21 and 29 ticked,
// Excite "English" and "Games", AllDeal "Shopping" (16), MSN "Entertainment"
// (1266051), no whatUseek pick.
inline Profile sampleProfile()
{
    Profile p;
    for (int n : {1, 3, 4, 21, 29})
        p.ticks[n] = true;
    p.Title = "Sample Garden Shop";
    p.KeyWords = "garden seeds tools";
    p.Description = "Seeds and tools for home gardeners";
    p.Company = "Sample Company";
    p.First_Name = "Ann";
    p.Last_Name = "Sample";
    p.Country_ID = "UK";
    p.Country = "United Kingdom";
    p.City = "Sampleton";
    p.Zip = "AB1 2CD";
    p.State = "Sampleshire";
    p.Street = "1 Sample Street";
    p.Phone = "01 234 567";
    p.Fax = "01 234 568";
    p.Excite_Lang = "English";
    p.Excite_Cat = "Games";
    p.AllDeal_Cat = "Shopping";
    p.AllDeal_Pick = 10;
    p.AllDealCatID = "16";
    p.MSN_Cat = "Entertainment";
    p.MSN_Pick = 1;
    p.MSNCategoryID = "1266051";
    return p;
}

} // namespace orlavo::fixtures
