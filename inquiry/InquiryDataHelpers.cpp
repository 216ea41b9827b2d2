#include "InquiryDataHelpers.h"

#include "Wirrel.h"
#include "WirrelResults.h"
#include "db/DatabaseError.h"
#include "db/Field.h"
#include "db/Table.h"
#include "env/TKELBApplication.h"
#include "host/HostLayouts.h"
#include "host/HostMessages.h"
#include "host/HostRecord.h"
#include "host/TdmKELBTbls.h"
#include "session/SessionState.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>

namespace inquiry::detail {

QString Text(const db::DataSet& table, const char* column)
{
    return table.FieldByName(QString::fromLatin1(column))->AsString();
}

QString Trimmed(const db::DataSet& table, const char* column)
{
    return Text(table, column).trimmed();
}

void SetText(db::DataSet& table, const char* column, const QString& value)
{
    table.FieldByName(QString::fromLatin1(column))->SetAsString(value);
}

bool Editing(const db::DataSet& table)
{
    return table.State() == db::DataSetState::Edit || table.State() == db::DataSetState::Insert;
}

QString MachineCode()
{
    return KELBApplication ? KELBApplication->MachineCode() : QString();
}

TdmKELBTbls& CommTables()
{
    if (!dmKELBTbls)
        throw EDatabaseError(EDatabaseError::DataSetError, QStringLiteral("The communication tables are not set."));
    return *dmKELBTbls;
}

int SendReceiveRecord(TParse& parse, QByteArray& buffer, quint16 length, quint16& replyLength,
                      const QString& kelbCode, QString& hostStatus)
{
    hostStatus = QStringLiteral("0");
    const QByteArray request = buffer;
    for (int attempt = 1;; ++attempt) {
        replyLength = length;
        const int returnCode = WirrelKelbHostSendRcv(buffer, replyLength, kelbCode, QStringLiteral("T03."));
        QCoreApplication::processEvents();
        switch (returnCode) {
        case wirrel::kReply: {
            db::Table& header = *CommTables().CommHdrInqTbl();
            header.Edit();
            ParseHostRecord(&header, nullptr, buffer, {}, parse, HostMapReplyHeader, replyLength);
            header.Post();
            hostStatus = Trimmed(header, "Status");
            return returnCode;
        }
        case wirrel::kHostText:
            ShowHostTextReply(buffer);
            return returnCode;
        case wirrel::kUserAborted:
        case wirrel::kCommunicationsFailure:
        case wirrel::kTransmitError:
        case wirrel::kReceiveError:
            ShowHostLinkError(returnCode);
            return returnCode;
        default:
            ShowMessageOk(QStringLiteral("Unexpected return code from Wirrel Send Receive. RC = ")
                              + QString::number(returnCode),
                          mtError);
            // The library keeps answering outside its codes: the exchange ends.
            if (attempt >= MaxSendAttempts)
                return wirrel::kCommunicationsFailure;
            buffer = request;
            break;
        }
    }
}

} // namespace inquiry::detail
