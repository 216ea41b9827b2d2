#pragma once
// The company data module: the companies (dealerships) of the installation in MACOMPNY,
// their locations in MALOCATN, the creation and upgrade of both tables, and each
// company's automatic control-number sequence.
//
// All datasets work on the data folder's database (MASSData). Nothing is open after
// construction; the windows open the datasets they use:
//   CompanyMainTbl   the company of the main window's selector (order byName); opening
//                    it opens LocationMainTbl and fills missing DefaultLoc<id> settings,
//                    closing it closes LocationMainTbl
//   CompanyTbl       company maintenance (order byName); opening it opens LocationTbl and
//                    LocationFindTbl, closing closes them
//   CompLUTbl        company look-up list (order byName)
//   CompanyFindTbl   scratch view for searches and the company report (order byName)
//   CompIdxFindTbl   companies in CompanyId order
//   LocationTbl      the locations of the company in CompanyTbl (order byCompany)
//   LocationMainTbl, LocDftTbl  plain location tables
//   LocationFindTbl  locations in byCompany order (the duplicate-name check)
//   LocIdxFindTbl    locations in LocationID order
//   LocDftFindTbl    the locations of the company in CompanyMainTbl (order byCompany)
//   LocationInvTbl   locations for the inventory windows (order byCompany)
//   qLocation        the locations of one company (parameter "company") by LocationID
//
// Location rows posted through LocationTbl and LocationInvTbl get the new-row defaults
// (smallest free LocationID over all companies, the company in CompanyTbl, Version
// "1.00", DefaultLoc false) and are refused with "Location already exists." (error box,
// silent EAbort, the row stays in edit) when the company already has a location of that
// name or the LocationID is taken. The LocationID is claimed again inside the write
// transaction of the insert, so two stations adding locations at once never get the
// same number.
//
// Control numbers. A company with UseAutoControl hands out the text in its ControlNo and
// stores the number after it (see StepControlNumber). Every station of the installation
// shares that counter, so it only ever changes by a conditional update inside a write
// transaction, never by reading the row and writing it back:
//   UPDATE MACOMPNY SET ControlNo = <next> WHERE CompanyId = <id> AND ControlNo = <current>
// A number handed out is never handed out again, and a number given back is taken back
// only when nobody has drawn a number since.

#include "session/AppContext.h"
#include "data/TModuleTable.h"
#include "logon/ILogonHost.h"
#include "settings/ICompanyDirectory.h"

#include <QList>
#include <QString>

#include <memory>

namespace db {
class Database;
class DataSet;
class Query;
class Table;
} // namespace db

class TdmMASS {
public:
    // MASSData at KELBApplication->DataFolder() (KELBApplication must exist).
    TdmMASS();
    ~TdmMASS();
    TdmMASS(const TdmMASS&) = delete;
    TdmMASS& operator=(const TdmMASS&) = delete;

    const std::shared_ptr<db::Database>& MASSData() const { return m_database; }

    db::Table* CompanyMainTbl() const { return m_companyMain.get(); }
    db::Table* CompanyTbl() const { return m_company.get(); }
    db::Table* CompLUTbl() const { return m_compLU.get(); }
    db::Table* CompanyFindTbl() const { return m_companyFind.get(); }
    db::Table* CompIdxFindTbl() const { return m_compIdxFind.get(); }
    db::Table* LocationTbl() const { return m_location.get(); }
    db::Table* LocationMainTbl() const { return m_locationMain.get(); }
    db::Table* LocationFindTbl() const { return m_locationFind.get(); }
    db::Table* LocDftTbl() const { return m_locDft.get(); }
    db::Table* LocIdxFindTbl() const { return m_locIdxFind.get(); }
    db::Table* LocDftFindTbl() const { return m_locDftFind.get(); }
    db::Table* LocationInvTbl() const { return m_locationInv.get(); }
    db::Query* qLocation() const { return m_qLocation.get(); }

    // Make sure MACOMPNY (respectively MALOCATN) exists with the current layout in the
    // folder, then the same in the base folder; true when the table was created in the
    // folder. A company table without its layout marker is archived to the folder's JQW
    // archive and made anew with its rows copied back (every column whose name and type
    // both match), all or nothing: when the copy cannot be made ("Error opening archive
    // company table." / "Error opening new company table.", error boxes) or fails, the
    // table stays as it was. Database errors pass to the caller.
    // An empty folder means the data folder.
    static bool EnsureCompanyTable(const QString& folder);
    static bool EnsureLocationTable(const QString& folder);

    // Open CompanyTbl, respectively CompanyMainTbl; a database error shows
    // "Unable to open CompanyTbl  - <message>." (the format "%s - %s." filled with the text
    // "Unable to open CompanyTbl " and the message; error box), the table stays closed and
    // the answer is false.
    bool OpenCompanyTable();
    bool OpenCompanyMainTable();

    // Every company's Name1 with its CompanyId, in byName order.
    QList<LogonCompany> FillCompanyList();
    // The CompanyId of the company whose Name1 equals the name; 0 when none.
    int GetCompanyIdByName(const QString& name);
    // The KELBCode of that company; empty when none.
    QString GetKelbCodeByName(const QString& name);
    // KELBCode (respectively Type) of the company, through CompIdxFindTbl; empty when
    // there is no such company. The table is closed afterwards unless keepOpen.
    QString GetCompanyKelbCode(int companyId, bool keepOpen = false);
    QString GetCompanyType(int companyId, bool keepOpen = false);
    // LocationID of the first location (byCompany order) of the company under
    // CompanyMainTbl whose DefaultLoc is true; 0 when none or no company is current.
    int GetDefaultLocationID();

    // For the active company (ActiveCompanyId) with UseAutoControl: hands out its
    // ControlNo in number and stores the next one (true). Otherwise number is left
    // untouched and nothing is stored (false).
    bool NextControlNumber(QString& number);
    // The step of a control number: from the last character towards the first, "9"
    // becomes "0" and carries, "Z" becomes "A" and carries, any other character becomes
    // the next one and the walk stops. A carry out of a number shorter than 8 characters
    // puts "1" (digit carry) or "A" (letter carry) in front; 8 characters or more wrap.
    // Text longer than 10 characters is cut to 10 first; empty stays empty.
    //   1000 -> 1001, A0009 -> A0010, ZZ -> AAA, 999 -> 1000, A9Z -> B0A
    static QString StepControlNumber(const QString& number);
    // Advances the active company's counter from number: stores the step of number while
    // the counter still holds number. True when stored.
    bool IncrementControlNumber(const QString& number);
    // Gives back a number handed out by NextControlNumber (a cancelled wizard): stores it
    // as the active company's ControlNo only while the counter still holds the number
    // after it, that is while nobody has drawn a number since. True when stored.
    bool GiveBackControlNumber(const QString& number);
    // The callers' name for the give-back; the same as GiveBackControlNumber.
    void SetControlNumber(const QString& number);

    // The module as the settings object sees the company table (Global->SetCompanyDirectory).
    ICompanyDirectory* CompanyDirectory() { return &m_directory; }

    // The handlers of the location datasets (public for the forms that drive them).
    void LocationTblNewRecord(db::DataSet& dataSet);
    void LocationTblBeforePost(db::DataSet& dataSet);
    TDataAction LocationTblPostError(db::DataSet& dataSet, const EDatabaseError& error);

private:
    class Directory : public ICompanyDirectory {
    public:
        explicit Directory(TdmMASS& owner) : m_owner(owner) {}
        QList<CompanyListEntry> FillCompanyList() override;
        QString GetCompanyKelbCode(int companyId) override;

    private:
        TdmMASS& m_owner;
    };

    void CompanyMainTblAfterOpen();
    QString CompanyField(int companyId, const QString& field, bool keepOpen);
    // The smallest positive LocationID no location of any company uses.
    int FirstFreeLocationId();
    void ClaimLocationId(db::Table& table);
    // One conditional store into the active company's ControlNo: the value when the
    // counter holds expected. True when a row changed.
    bool StoreControlNumberIf(const QString& expected, const QString& value);

    std::shared_ptr<db::Database> m_database;
    std::unique_ptr<db::Table> m_companyMain;
    std::unique_ptr<db::Table> m_company;
    std::unique_ptr<db::Table> m_compLU;
    std::unique_ptr<db::Table> m_companyFind;
    std::unique_ptr<db::Table> m_compIdxFind;
    std::unique_ptr<TModuleTable> m_location;
    std::unique_ptr<db::Table> m_locationMain;
    std::unique_ptr<db::Table> m_locationFind;
    std::unique_ptr<db::Table> m_locDft;
    std::unique_ptr<db::Table> m_locIdxFind;
    std::unique_ptr<db::Table> m_locDftFind;
    std::unique_ptr<TModuleTable> m_locationInv;
    std::unique_ptr<db::Query> m_qLocation;
    Directory m_directory{*this};
};
