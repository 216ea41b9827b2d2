#pragma once
// The start-up table builder: creates every missing table of all data modules, in a
// fixed order, at every start and after every restore from backup.
//
// The steps that belong to data modules above this library come in as hooks, wired by
// the program (tests wire recorders). A hook left empty is skipped and written to the
// log. The steps of this library and of the registration tables are filled in by
// DefaultTableBuilderSteps().

#include <QString>
#include <QStringList>

#include <functional>

struct TableBuilderSteps {
    using Step = std::function<void()>;

    Step CompanyTable;              //  1 company table of the data folder
    Step LocationTable;             //  2 location table of the data folder
    Step LienholderTable;           //  3 SchemaEnsureLienholderTable
    Step InsuranceTable;            //  4 SchemaEnsureInsuranceTable
    Step OwnerTable;                //  5 SchemaEnsureOwnerTable
    Step DropRegSelTable;           //  6 SchemaDropRegSelTable
    Step RegistrationTables;        //  7 SchemaEnsureRegistrationTables
    Step RegMessageTable;           //  8 SchemaEnsureRegMessageTable
    Step RegCertTable;              //  9 SchemaEnsureRegCertTable
    Step RecoverTable;              // 10 SchemaEnsureRecoverTable
    Step TemplateTable;             // 11 SchemaEnsureTemplateTable
    Step ImpExpTable;               // 12 SchemaEnsureImpExpTable
    Step RegListTable;              // 13 SchemaEnsureRegListTable
    Step ListRequestTable;          // 14 SchemaEnsureListRequestTable
    Step SalvageBrandColumns;       // 15 SchemaAddSalvageBrandColumns
    Step CompanyContactColumns;     // 16 SchemaAddCompanyContactColumns
    Step InventoryTables;           // 17 InvEnsureMasterTable, InvEnsureLocMasterTable,
                                    //    InvEnsureDetailTable, InvEnsureOrderMasterTable,
                                    //    InvEnsureOrderDetailTable, InvEnsureCommTable,
                                    //    InvEnsureShipTable, InvEnsureHistoryTable, in order
    Step InquiryTable;              // 18 CreateInquiryTable
    Step CommHeaderTable;           // 19 COMMHDR of the data folder
    Step CommTable;                 //    COMM of the data folder
    Step CommRegtTable;             //    COMMREGT of the data folder
    Step GarageTownTable;           // 20 garage-town table of the tables folder, with its loaders
    Step DeleteRegCertMasters;      // 21 the inventory's registration-certificate masters
};

// Steps 1 to 16, the ones this library and the registration tables provide, and step 20
// (the reference module's garage towns); the others are left empty for the program to wire.
TableBuilderSteps DefaultTableBuilderSteps();

// Runs the steps in order until one fails. The failing step is logged (with its error),
// "Error creating tables" is shown (error box) and no later step runs. True when every
// step that ran succeeded. When failedStep is given, it receives the name of the step
// that failed (empty when none did).
bool EnsureTables(const TableBuilderSteps& steps, QString* failedStep = nullptr);

// Writes a line into the log the builder writes its failures to (the program's own log
// in the logs folder); for steps that go on after something worth telling.
void WriteBuilderLog(const QString& text);
