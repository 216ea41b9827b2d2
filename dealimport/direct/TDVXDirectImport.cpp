/*
 * Fetches deals by number from a web service, maps them through the field parser and posts them as
 * rows of the target data set, then offers the posted rows one at a time to a copy function given
 * by the caller. Run sends the request and passes a successful result list to StoreDeals.
 * CopyStagedDeals is a separate, later call that works from the control numbers StoreDeals
 * gathered in m_staged. Both stages write to m_outcome, and a deal that cannot be mapped, posted
 * or copied is noted there while the loop goes on with the next one.
 */
#include "TDVXDirectImport.h"

#include "TCommaText.h"
#include "TWebServiceParams.h"
#include "WebServiceRequests.h"
#include "db/DataSet.h"
#include "db/Field.h"
#include "db/Transaction.h"
#include "env/TKELBApplication.h"
#include "session/Clock.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"
#include "strings/StringResources.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <stdexcept>

namespace {

// A deal of the service's answer that has no control number: its place in the answer and
// the stock or deal number it came with.
QString DealOfAnswer(const QString& text, int n, int total)
{
    // n counts from 1: the second of five deals with the item StockNumber=A12 reads "deal 2 of 5
    // returned (StockNumber=A12)". When both numbers are present, the one that comes first in the
    // text is shown.
    QString deal = QStringLiteral("deal %1 of %2 returned").arg(n).arg(total);
    for (const QString& item : CommaTextItems(text)) {
        if (item.startsWith(QLatin1String("StockNumber=")) || item.startsWith(QLatin1String("DealNumber="))) {
            deal += QStringLiteral(" (") + item + u')';
            break;
        }
    }
    return deal;
}

} // namespace

TDealImportParams TDealImportParams::FromProgram()
{
    TDealImportParams settings;
    settings.companyId = ActiveCompanyId();
    settings.today = Clock::Today();
    // Without Global these texts stay empty, and NumberKindOf takes an empty importBy as stock
    // numbers. Without KELBApplication mapFile stays empty too; the parser then maps nothing, so
    // no deal gets a control number and none is staged.
    if (Global) {
        const QString section = Global->GetCompanyKelbCode();
        settings.dms = Global->GetDirectImportDMS(section);
        settings.enterpriseId = Global->GetDirectImportEnterpriseID(section);
        settings.storeId = Global->GetDirectImportStoreID(section);
        settings.importBy = Global->GetDirImpDefaultImportBy(section);
        settings.fileExt = Global->GetDirectImportFileExt(section);
    }
    if (KELBApplication)
        settings.mapFile = KELBApplication->ProgramFolder() + QStringLiteral("DVXImport.ini");
    return settings;
}

TNumberInput CollectNumbers(const QString& text, QString& numbers)
{
    // Blanks around a line are trimmed before the test, but a blank inside it makes the input
    // invalid: "A1, B2" is refused, while "A1,B2", an empty line and " C3 " together give
    // "A1,B2,C3".
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9,]*$"));
    QStringList lines;
    bool invalid = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (!valid.match(line).hasMatch())
            invalid = true;
        if (!line.isEmpty())
            lines << line;
    }
    // The text is handed back even when the answer is Invalid, so the caller has to look at the
    // returned value before using it.
    numbers = lines.join(u',');
    if (numbers.isEmpty())
        return TNumberInput::Empty;
    return invalid ? TNumberInput::Invalid : TNumberInput::Valid;
}

void NumberKindOf(const QString& importBy, QString& kind, QString& word)
{
    kind = QStringLiteral("StockNumber");
    word.clear();
    if (importBy.isEmpty() || importBy == QLatin1String("SN")) {
        word = QStringLiteral("Stock");
    } else if (importBy == QLatin1String("DN")) {
        kind = QStringLiteral("DealNumber");
        word = QStringLiteral("Deal");
    }
}

// The data set is held by reference and must outlive this object.
TDVXDirectImport::TDVXDirectImport(TDealImportParams settings, db::DataSet& target)
    : m_settings(std::move(settings)), m_target(target)
{
}

bool TDVXDirectImport::Run(const QString& numbers, const QString& kind)
{
    TDVXParams params;
    params.SetCompany(m_settings.dms, m_settings.enterpriseId, m_settings.storeId);
    params.SetNumbers(numbers, kind);
    if (send)
        send(params);
    else
        SendDvxDealImport(params);
    // Deals are stored before the service's messages are shown. The value returned is the
    // service's flag alone: it can be true although no deal was staged, and the reasons for that
    // are in Outcome().
    if (params.Succeeded())
        StoreDeals(params.ResultList());
    if (!params.Message().trimmed().isEmpty())
        ShowMessageOk(params.Message(), mtInformation);
    if (!params.MessageList().isEmpty())
        ShowMessageOk(params.MessageList().join(u'\n'), mtInformation);
    return params.Succeeded();
}

void TDVXDirectImport::CleanLeaseFields(db::DataSet& row)
{
    const QString ownerType = row.FieldByName(QStringLiteral("Owner1Type"))->AsString();
    const auto clear = [&row](std::initializer_list<const char*> columns) {
        for (const char* column : columns)
            row.FieldByName(QLatin1String(column))->Clear();
    };
    // An empty owner type matches neither branch, so such a row keeps both the lessee columns and
    // the price and trade-in columns.
    if (ownerType != QLatin1String("L") && !ownerType.isEmpty()) {
        clear({"Lessee1Type", "Lessee1DOB", "Lessee1DLState", "Lessee1DL", "Lessee1FirstName", "Lessee1MiddleName",
               "Lessee1LastName", "Lessee2Type", "Lessee2DOB", "Lessee2DLState", "Lessee2DL", "Lessee2FirstName",
               "Lessee2MiddleName", "Lessee2LastName", "LesseeAddr1", "LesseeCity", "LesseeState", "LesseeZip"});
    } else if (ownerType == QLatin1String("L")) {
        clear({"VehSalesPrice", "TradeInAmt", "TradeInVIN", "TradeInYear", "TradeInMake", "TradeInBody", "Owner2DOB"});
    }
    row.FieldByName(QStringLiteral("VehOdometerStatus"))->SetAsString(QStringLiteral("A"));
}

void TDVXDirectImport::StoreDeals(const QStringList& deals)
{
    TDVXImportContext context;
    context.today = m_settings.today;
    context.fileExt = m_settings.fileExt;
    if (colours) {
        context.colours = colours();
    } else if (ProductStringLibrary().IsLoaded()) {
        LoadTextListResource(ProductStringLibrary(), QStringLiteral("MABODYCOLORTBL"), QString::fromLatin1(kStringListType),
                             u',', context.colours);
    }
    TDVXImportParser parser(m_settings.mapFile, context);
    // A data set the caller had open is left open at the end; one opened here is closed again.
    const bool wasOpen = m_target.Active();
    if (!wasOpen)
        m_target.Open();
    const int total = int(deals.size());
    for (int n = 1; n <= total; ++n) {
        const QString& text = deals.at(n - 1);
        if (!parser.ParseDeal(text)) {
            m_outcome.NotImported(DealOfAnswer(text, n, total), QStringLiteral("the deal cannot be mapped: ")
                                                                     + parser.Problem());
            continue;
        }
        // A deal without a control number could never be found again: it is not staged.
        const QString control = parser.Value(QStringLiteral("Control")).trimmed();
        if (control.isEmpty()) {
            m_outcome.NotImported(DealOfAnswer(text, n, total), QStringLiteral("the deal has no control number."));
            continue;
        }
        // The inner handler ends the unfinished edit and rethrows while the transaction still
        // exists. The outer one runs after job has been destroyed, so its Refresh no longer sees
        // the delete and append of the failed deal.
        try {
            // The older staged row of the deal goes only with the posting of the new one.
            db::Transaction job(m_target.GetDatabase());
            try {
                if (m_target.Locate(QStringLiteral("CompanyId;Control"), {m_settings.companyId, control}))
                    m_target.Delete();
                m_target.Append();
                m_target.FieldByName(QStringLiteral("CompanyId"))->SetAsInteger(m_settings.companyId);
                // An error from a field is raised again with its column and value in front, so
                // that the outcome tells which item of the deal was refused. The three texts go
                // into one arg call, which keeps a "%1" inside a value from being taken as a
                // placeholder.
                for (const auto& [column, value] : parser.Result()) {
                    try {
                        m_target.FieldByName(column)->SetAsString(value);
                    } catch (const std::exception& error) {
                        throw std::runtime_error(QStringLiteral("%1 '%2': %3")
                                                     .arg(column, value, QString::fromUtf8(error.what()))
                                                     .toStdString());
                    }
                }
                // This has to follow the loop, because it reads Owner1Type from the row and clears
                // columns the map may just have filled, and it has to precede Post for the cleared
                // values to be stored.
                CleanLeaseFields(m_target);
                m_target.Post();
                job.Commit();
            } catch (...) {
                // When it was Commit that failed, Post may already have brought the data set back
                // to browsing, and there is no edit left to cancel.
                if (m_target.State() != db::DataSetState::Browse)
                    m_target.Cancel();
                throw;
            }
            // Reached only after the commit. A control number returned twice is moved to the end
            // instead of listed twice: A, B, A leaves B, A, so its one remaining row is copied
            // once.
            m_staged.removeAll(control);
            m_staged << control;
        } catch (const std::exception& error) {
            // The job was rolled back: the view reads the table again.
            m_target.Refresh();
            m_outcome.NotImported(control, QStringLiteral("the deal cannot be staged: ") + QString::fromUtf8(error.what()));
            continue;
        }
        // Only a staged deal gets here, so the n passed on can skip numbers.
        if (progress)
            progress(n, total);
    }
    if (!wasOpen)
        m_target.Close();
}

void TDVXDirectImport::CopyStagedDeals(const std::function<bool(const QString& control, QString& reason)>& copyDeal,
                                       const std::function<void(int n, int total, const QString& control)>& step)
{
    const bool wasOpen = m_target.Active();
    if (!wasOpen)
        m_target.Open();
    // m_staged is only read here. A number stays in it after its copy, and a second call would
    // offer it again.
    const int total = int(m_staged.size());
    for (int n = 1; n <= total; ++n) {
        const QString& control = m_staged.at(n - 1);
        // Called before the copy, so it names the deal about to be handled, whereas progress in
        // StoreDeals comes after the posting.
        if (step)
            step(n, total, control);
        QString reason;
        try {
            if (copyDeal(control, reason)) {
                m_outcome.Imported(control);
            } else {
                m_outcome.NotImported(control, reason);
                m_target.Refresh();
            }
        } catch (const std::exception& error) {
            // The deal's copy was rolled back; it stays staged.
            m_outcome.NotImported(control, QString::fromUtf8(error.what()) + QStringLiteral(" The deal stays staged."));
            m_target.Refresh();
        }
        // Pending window events are handled between two copies, after a failed one as well;
        // otherwise the windows could stand still until the loop ends.
        QCoreApplication::processEvents();
    }
    // The staged rows as they stand now. An imported deal's copy removed its row through
    // the staging view itself, so the view is read again only after a deal that was not
    // imported, and once here: reading it after every deal would read every row still
    // staged once per deal.
    m_target.Refresh();
    if (!wasOpen)
        m_target.Close();
}
