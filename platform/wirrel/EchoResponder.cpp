/*
 * Pads the request's header to seven fields, sets the seventh to "0" and closes the record: "A$B"
 * comes back as "A$B$$$$$0%".
 */
#include "EchoResponder.h"

#include "HostRecordHeader.h"

namespace wirrel {

int EchoResponder::Respond(const QByteArray& request, QByteArray& reply, QString& hostText)
{
    QList<QByteArray> fields = HeaderFields(request);
    while (fields.size() < kHeaderStatusField)
        fields.append(QByteArray());
    fields[kHeaderStatusField - 1] = "0";
    reply = fields.join('$');
    while (reply.endsWith('$'))
        reply.chop(1);
    reply.append('%');
    hostText.clear();
    return 1;
}

} // namespace wirrel
