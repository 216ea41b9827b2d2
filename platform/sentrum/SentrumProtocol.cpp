/*
 * Turns a request's numbered slots into a compact JSON document and turns received bytes back into
 * a checked Document. The slot tables decide what travels: BuildRequestDocument walks the table
 * that ServiceFields returns for the service and sends the In and InOut entries. Reading goes
 * through ParseCommon for both directions, and ParseAnswerDocument adds the checks that only an
 * answer needs. The tables are constant, so no call leaves anything behind for the next one.
 */
#include "SentrumProtocol.h"

#include <QHash>
#include <algorithm>
#include <QJsonDocument>
#include <QJsonValue>

namespace sentrum {

namespace {

using D = Direction;

// The proxy slots 3, 4, 5, 7 and 8 are the client's own connection settings and do not
// travel; the test flag (1) and slot 2 do.
const QList<FieldSlot> kAuthentication{
    {1, "test", D::In},          {2, "flag", D::In},        {9, "userId", D::In},
    {10, "password", D::In},     {11, "cmf", D::In},        {12, "inventoryType", D::In},
    {13, "serialBegin", D::In},  {14, "serialEnd", D::In},  {15, "pcId", D::In},
    {16, "state", D::In},        {17, "productCode", D::In}, {18, "message", D::Out},
};

// Slots 3 to 8 have no entry here, so a value set in one of them stays out of the document.
const QList<FieldSlot> kNmvtis{
    {1, "test", D::In},           {2, "flag", D::In},          {9, "state", D::In},
    {10, "cmf", D::In},           {11, "organisation", D::In}, {12, "userId", D::In},
    {13, "machineCode", D::In},   {14, "access", D::In},       {15, "ticket", D::In},
    {16, "productCode", D::In},   {17, "vin", D::In},          {18, "option1", D::In},
    {19, "option2", D::In},       {20, "format", D::In},       {21, "forceNew", D::In},
    {22, "control", D::In},       {23, "application", D::In},  {24, "ipAddress", D::In},
    {25, "port", D::In},          {26, "reportAddress", D::Out}, {27, "statusCode", D::Out},
    {28, "errorText", D::Out},
};

// Inputs and outputs are mixed: vin (17) is sent although its neighbours 16 and 18 are answered,
// and 40 to 42 are sent again. Go by each entry's direction, not by a slot range. Slot 14 has no
// entry.
const QList<FieldSlot> kVin{
    {1, "test", D::In},          {2, "showXml", D::In},      {9, "userId", D::In},
    {10, "cmf", D::In},          {11, "password", D::In},    {12, "ticket", D::In},
    {13, "token", D::In},        {15, "logEvent", D::In},    {16, "vehicleType", D::Out},
    {17, "vin", D::In},          {18, "make", D::Out},       {19, "modelCode", D::Out},
    {20, "seriesCode", D::Out},  {21, "modelName", D::Out},  {22, "year", D::Out},
    {23, "bodyCode", D::Out},    {24, "doors", D::Out},      {25, "fuelCode", D::Out},
    {26, "cylinders", D::Out},   {27, "engine", D::Out},     {28, "drive", D::Out},
    {29, "price", D::Out},       {30, "weight", D::Out},     {31, "wheels", D::Out},
    {32, "trim", D::Out},        {33, "style", D::Out},      {34, "country", D::Out},
    {35, "status", D::Out},      {36, "plant", D::Out},      {37, "errorCode", D::Out},
    {38, "serial", D::Out},      {39, "checkDigit", D::Out}, {40, "registryKey", D::In},
    {41, "jurisdiction", D::In}, {42, "productCode", D::In}, {43, "errorText", D::Out},
};

// The credential slots shared by the posting, deal-import and document requests.
QList<FieldSlot> WithCredentials(QList<FieldSlot> own)
{
    QList<FieldSlot> fields{
        {1, "test", D::In},         {2, "flag", D::In},         {9, "jurisdiction", D::In},
        {11, "userId", D::In},      {12, "productCode", D::In}, {13, "cmf", D::In},
        {14, "password", D::In},    {15, "registryKey", D::In}, {16, "ticket", D::In},
        {17, "token", D::In},
    };
    // Nothing removes duplicates, so a service's own list must not name a slot that the shared
    // list already has.
    fields.append(own);
    // Sorting keeps the promised slot order: requestKind (10) of the deal import is appended after
    // 17 and must end up between 9 and 11.
    std::sort(fields.begin(), fields.end(), [](const FieldSlot& a, const FieldSlot& b) { return a.slot < b.slot; });
    return fields;
}

// The posting request and reply files (slots 20 and 21) are local paths: their contents
// travel as "requestXml" and "replyXml".
const QList<FieldSlot> kJex = WithCredentials({{22, "message", D::Out}});

// Slot 10, left free by the shared list, is used here; slots 18, 19, 23 and 26 have no entry and
// are not sent.
const QList<FieldSlot> kDvx = WithCredentials({
    {10, "requestKind", D::In}, {20, "dmsCode", D::In}, {21, "enterpriseId", D::In},
    {22, "storeId", D::In},     {24, "numbers", D::In}, {25, "numberKind", D::In},
    {27, "source", D::In},      {28, "includeAll", D::In}, {29, "message", D::Out},
});

// The folder (slot 23) is local: the documents travel as "documents".
const QList<FieldSlot> kDoc = WithCredentials({
    {19, "message", D::Out},       {21, "documentTypes", D::InOut}, {22, "fileNames", D::InOut},
    {24, "bundleId", D::InOut},    {29, "control", D::In},
});

} // namespace

const QList<FieldSlot>& ServiceFields(Service service)
{
    switch (service) {
    case Service::Authentication:
        return kAuthentication;
    case Service::NMVTIS:
        return kNmvtis;
    case Service::Vintelligence:
        return kVin;
    case Service::JEXPostZnZ:
        return kJex;
    case Service::DVXDealImport:
        return kDvx;
    case Service::DocImageService:
        return kDoc;
    }
    // Reached only with a value outside the enum; a reference must still be returned, so it falls
    // back to an existing table.
    return kAuthentication;
}

// A Request built with such a count can use slots 1 to count - 1, because slot 0 is counted too:
// 20 gives 1 to 19. Each count must stay above the highest slot in the service's table.
int ServiceSlotCount(Service service)
{
    switch (service) {
    case Service::Authentication:
        return 20;
    case Service::NMVTIS:
        return 31;
    case Service::Vintelligence:
        return 45;
    case Service::JEXPostZnZ:
        return 24;
    case Service::DVXDealImport:
        return 33;
    case Service::DocImageService:
        return 40;
    }
    return 0;
}

bool ServiceByName(const QString& name, Service& service)
{
    // The comparison is case-sensitive, and service keeps its old value when nothing matches. A
    // new service has to be added to this list as well as to the enum.
    for (Service candidate : {Service::Authentication, Service::NMVTIS, Service::Vintelligence, Service::JEXPostZnZ,
                              Service::DVXDealImport, Service::DocImageService}) {
        if (ServiceName(candidate) == name) {
            service = candidate;
            return true;
        }
    }
    return false;
}

QByteArray BuildRequestDocument(const Request& request, const QJsonObject& extra)
{
    QJsonObject fields;
    for (const FieldSlot& field : ServiceFields(request.GetService())) {
        if (field.direction != Direction::Out)
            fields.insert(QLatin1String(field.name), request.Slot(field.slot));
    }
    // The operation is no slot, so no table covers it. It travels as a JSON number, unlike the
    // slot values, which are strings.
    if (request.GetService() == Service::DocImageService)
        fields.insert(QStringLiteral("operation"), static_cast<int>(request.Operation()));
    // The extra members go in first, so one named protocol, service or fields is replaced by the
    // real value.
    QJsonObject document = extra;
    document.insert(QStringLiteral("protocol"), QLatin1String(kProtocolName));
    document.insert(QStringLiteral("service"), ServiceName(request.GetService()));
    document.insert(QStringLiteral("fields"), fields);
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

namespace {

// Checks from the outside in: valid JSON object, protocol name, known service, fields object. The
// service may already be set when the fields check fails, so the document is only meaningful after
// true.
bool ParseCommon(const QByteArray& bytes, Document& document)
{
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return false;
    const QJsonObject whole = json.object();
    if (whole.value(QStringLiteral("protocol")).toString() != QLatin1String(kProtocolName))
        return false;
    if (!ServiceByName(whole.value(QStringLiteral("service")).toString(), document.service))
        return false;
    const QJsonValue fields = whole.value(QStringLiteral("fields"));
    if (!fields.isObject())
        return false;
    document.fields = fields.toObject();
    document.whole = whole;
    return true;
}

} // namespace

bool ParseRequestDocument(const QByteArray& bytes, Document& document)
{
    return ParseCommon(bytes, document);
}

bool ParseAnswerDocument(const QByteArray& bytes, Service expected, Document& document)
{
    if (!ParseCommon(bytes, document) || document.service != expected)
        return false;
    const QJsonValue succeeded = document.whole.value(QStringLiteral("succeeded"));
    // A missing or non-boolean value is refused here, because toBool would quietly turn it into
    // false and make a broken answer look like a service's refusal.
    if (!succeeded.isBool())
        return false;
    document.succeeded = succeeded.toBool();
    return true;
}

} // namespace sentrum
