/*
 * Runs a press of Import from the settings to the follow-up. Import refreshes the session's two
 * road flags, takes one road and, for the QFV code, passes the control numbers it got to
 * submitImportedDeals. The constructor fills the replaceable steps with the real ones, and
 * SubmitImportedDeals works through the registrations one by one with the steps it is given.
 */
#include "TDealImport.h"

#include "TStagedDealImport.h"
#include "TTransRegt.h"
#include "TRegtRow.h"
#include "TdmPELLOXRegt.h"
#include "TfrmRegtImport.h"
#include "Validation.h"
#include "crypto/TEncTable.h"
#include "data/TdmMASS.h"
#include "db/DataSet.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "services/IInquiryServices.h"
#include "services/Services.h"
#include "session/SessionState.h"
#include "settings/TGlobal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString QfvCode = QStringLiteral("QFV");

bool FileExistsInFolder(const QString& folder, const QString& name)
{
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString& entry : entries) {
        // Names are compared without regard to case, which a plain existence test would not do on
        // a case-sensitive file system.
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString CurrentDealerNumber()
{
    // Without an open company table holding a row there is no number to read, and callers get an
    // empty string.
    if (!dmMASS || !dmMASS->CompanyMainTbl() || !dmMASS->CompanyMainTbl()->Active()
        || dmMASS->CompanyMainTbl()->IsEmpty())
        return QString();
    return dmMASS->CompanyMainTbl()->FieldByName(QStringLiteral("DMVCode"))->AsString();
}

} // namespace

bool DealFileRoadActive()
{
    return Session().dealFileRoad;
}

bool DirectRoadActive()
{
    return Session().directRoad;
}

bool ImportDialogSetting()
{
    // The test is whether an override exists, not its value, so an override of false still wins
    // over a setting of true.
    if (const std::optional<bool>& overridden = Session().importDialogSetting)
        return *overridden;
    return Global ? Global->GetImportDialogSetting() : false;
}

TImportDialogOverride::TImportDialogOverride(bool value)
    : m_session(Session()), m_previous(m_session.importDialogSetting)
{
    // The earlier state, including no override at all, was saved first, so nested overrides unwind
    // correctly when destroyed in reverse order.
    m_session.importDialogSetting = value;
}

TImportDialogOverride::~TImportDialogOverride()
{
    m_session.importDialogSetting = m_previous;
}

const QString& TDealImport::TranslatorLibrary()
{
    static const QString name = QStringLiteral("Trellan.so");
    return name;
}

bool TDealImport::XmlImportReady()
{
    if (!Global || !KELBApplication)
        return false;
    const QString xslt = Global->GetImportXSLTFile();
    if (xslt.isEmpty() || Global->GetImportType() != 0)
        return false;
    const QString xml = Global->GetImportXMLFile();
    // The two file checks apply only when an XML file is named; with that setting empty, a missing
    // XSLT file does not stop this road.
    if (!xml.isEmpty() && !(QFileInfo(xml).isFile() && QFileInfo(xslt).isFile()))
        return false;
    return FileExistsInFolder(KELBApplication->ProgramFolder(), TranslatorLibrary());
}

TImportRoad TDealImport::ChooseRoad()
{
    if (XmlImportReady())
        return TImportRoad::DealFile;
    if (Global && Global->GetImportType() == 1)
        return TImportRoad::Direct;
    return TImportRoad::Plugin;
}

TDealImport::TDealImport()
{
    // Both road steps capture this object and use its importer, so they must not be called after
    // it is gone.
    dealFileRoad = [this] { return m_importer.ImportDealFiles(); };
    directRoad = [this] { return m_importer.ImportDirect(); };
    showRegtImport = [] {
        if (!KELBApplication)
            return false;
        TfrmRegtImport dialog(KELBApplication->DataFolder(), KELBApplication->MachineCode(),
                              QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    };
    importStagedDeals = [] { ImportClaimedDeals(); };
    submitImportedDeals = [](const QStringList& controls) {
        if (controls.isEmpty() || !dmPELLOXRegt)
            return;
        // The company's rows on a cursor of the follow-up's own.
        TRegtRow rows(dmPELLOXRegt->MARegt(), ActiveCompanyId());
        TSubmitSteps steps;
        // The steps borrow rows by reference; that holds because SubmitImportedDeals finishes
        // before this function returns.
        steps.validate = [&rows](db::DataSet& regt) { ValidateRegtRecord(regt, rows.Addresses()); };
        steps.verifyInsurance = [](db::DataSet& regt) { return InquiryServices().VerifyInsurance(regt); };
        steps.transmit = [](db::DataSet& regt) {
            TTransRegt transmission(regt);
            transmission.ClearReplyQueue();
            transmission.Transmit();
        };
        SubmitImportedDeals(controls, rows.Table(), ActiveCompanyId(), CurrentDealerNumber(), steps);
    };
    // Set already here because PrepareImporter reads the session flag, possibly before the first
    // press of Import.
    Session().dealFileRoad = XmlImportReady();
}

TDealImport::~TDealImport() = default;

void TDealImport::PrepareImporter()
{
    if (!Global || !KELBApplication)
        return;
    m_importer.SetImportDir(Global->GetImportDir());
    m_importer.SetDataFolder(KELBApplication->DataFolder());
    m_importer.SetTblsFolder(KELBApplication->TblsFolder());
    m_importer.SetStagingTable(QStringLiteral("MAIMPEXP.DB"));
    m_importer.SetDealerNumber(CurrentDealerNumber());
    const bool dealFileRoad = Session().dealFileRoad;
    // The same flag is read once and used for both calls, so the program folder and the DMS code
    // are set for the same road.
    if (!dealFileRoad)
        m_importer.SetProgramFolder(KELBApplication->ProgramFolder());
    m_importer.SetDmsCode(Global->GetImportExt(), dealFileRoad);
}

void TDealImport::RunImportPlugin()
{
    if (!Global || Global->GetImportExt().isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    try {
        // Override cursors stack in Qt, so the one set above must be popped exactly once, on the
        // error path as well as the normal one.
        m_importer.RunPlugin();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void TDealImport::Import()
{
    if (!Global)
        return;
    TSessionState& session = Session();
    // The two flags cannot both be true: the deal-file road needs ImportType 0 and the direct road
    // needs 1.
    session.dealFileRoad = XmlImportReady();
    session.directRoad = Global->GetImportType() == 1;
    const QString code = Global->GetImportExt();
    QStringList imported;
    if (session.dealFileRoad) {
        // A QFV deal file is imported whole: the deal list is not offered for choosing.
        std::optional<TImportDialogOverride> noDialog;
        // The optional lives outside this test so that the override lasts until dealFileRoad has
        // returned.
        if (code == QfvCode)
            noDialog.emplace(false);
        imported = dealFileRoad();
    } else if (session.directRoad) {
        imported = directRoad();
    } else {
        // The importer is prepared again only if the configured code differs from the one it
        // holds; other changed settings do not trigger this.
        if (code != m_importer.DmsCode())
            PrepareImporter();
        RunImportPlugin();
        if (showRegtImport())
            importStagedDeals();
    }
    // The plug-in road leaves the list empty, and the default submitImportedDeals then returns at
    // once.
    if (code == QfvCode)
        submitImportedDeals(imported);
}

void SubmitImportedDeals(const QStringList& controls, db::DataSet& regt, int companyId, const QString& dealerNumber,
                         const TSubmitSteps& steps)
{
    // This step may be left unset; the other three are called untested once a registration is
    // found and needs them.
    if (steps.clearListSelection)
        steps.clearListSelection();
    for (const QString& control : controls) {
        // A control number with no row for this company is skipped and the run goes on.
        if (!regt.Locate(QStringLiteral("CompanyId;Control"), {companyId, control}))
            continue;
        regt.Edit();
        regt.FieldByName(QStringLiteral("Flag1"))->SetAsString(QStringLiteral("I"));
        regt.FieldByName(QStringLiteral("DealerNbr"))->SetAsString(dealerNumber);
        // Validation runs between Edit and Post, so it sees the new flag and dealer number, and
        // its own changes to the record are saved with them.
        steps.validate(regt);
        regt.Post();
        // Validated is read after the post, and the insurance check runs only when it is false.
        if (!regt.FieldByName(QStringLiteral("Validated"))->AsBoolean() && steps.verifyInsurance(regt))
            steps.transmit(regt);
    }
}
