/*
 * Adds the three later pages to the window in the order trial, adjustment, site mix; only the site
 * mix page is built without the dialogs.
 */
#include "later_pages.h"

#include "adjustment_page.h"
#include "design_window.h"
#include "site_mix_page.h"
#include "trial_mix_page.h"

namespace quorvane::ui {

void addLaterPages(DesignWindow& window, Dialogs& dialogs, ReportDocuments& documents)
{
    window.addPage(new TrialMixPage(window, dialogs, documents), QStringLiteral("试配"));
    window.addPage(new AdjustmentPage(window, dialogs, documents), QStringLiteral("调整"));
    window.addPage(new SiteMixPage(window, documents), QStringLiteral("施工配合比"));
}

} // namespace quorvane::ui
