#include "TRegtRowGuard.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "ui/MessageBoxes.h"

TRegtRowGuard::TRegtRowGuard(db::DataSet& regt) : m_regt(regt)
{
    Remember();
}

void TRegtRowGuard::Remember()
{
    m_told = false;
    if (!m_regt.Active() || m_regt.IsEmpty()) {
        m_bookmark = -1;
        return;
    }
    m_bookmark = m_regt.GetBookmark();
    m_companyId = m_regt.FieldByName(QStringLiteral("CompanyId"))->AsInteger();
    m_control = m_regt.FieldByName(QStringLiteral("Control"))->AsString();
}

bool TRegtRowGuard::OnOwnRow() const
{
    return m_bookmark >= 0 && m_regt.Active() && !m_regt.IsEmpty() && m_regt.GetBookmark() == m_bookmark;
}

bool TRegtRowGuard::StandOnOwnRow(bool tell)
{
    if (OnOwnRow())
        return true;
    if (m_bookmark >= 0 && m_regt.Active()) {
        // Leaving the row the cursor stands on settles its pending edits as any move does;
        // then the row set is read again, so that a row deleted elsewhere is not found.
        m_regt.CheckBrowseMode();
        m_regt.Refresh();
        if (m_regt.BookmarkValid(m_bookmark)) {
            m_regt.GotoBookmark(m_bookmark);
            if (m_regt.FieldByName(QStringLiteral("CompanyId"))->AsInteger() == m_companyId)
                return true;
        }
        // The same registration read again under another place.
        if (m_regt.Locate(QStringLiteral("CompanyId;Control"), {m_companyId, m_control})) {
            m_bookmark = m_regt.GetBookmark();
            return true;
        }
    }
    if (tell && !m_told) {
        m_told = true;
        ShowMessageOk(QStringLiteral("Registration %1 no longer exists. Nothing was saved.").arg(m_control), mtError);
    }
    return false;
}
