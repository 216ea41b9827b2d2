// The inquiry session's names and the widths of the name-search record.

#include "InquirySession.h"

#include "SessionState.h"

#include <utility>

// The reference points into the session itself, so writes through it are seen by every later
// caller. It must not be kept past the life of the context that holds the session.
TInquirySession& InquirySession()
{
    return Session().inquiry;
}

TVehicleInquiryAnswer& VehicleInquiryAnswer()
{
    return Session().inquiry.vehicleAnswer;
}

// The record is a member of the inquiry session. Clear empties its fields in place, so a reference
// taken before still reaches the same record.
TNameSearchRecord& NameSearchRecord()
{
    return Session().inquiry.nameSearch;
}

namespace {

// The fields of the name-search record in their order, with their widths.
constexpr std::pair<QString TNameSearchRecord::*, int> kNameSearchFields[] = {
    {&TNameSearchRecord::entityKey, 19},         {&TNameSearchRecord::entityLocKey, 19},
    {&TNameSearchRecord::searchValue, 17},       {&TNameSearchRecord::searchFlag, 1},
    {&TNameSearchRecord::partyType, 2},          {&TNameSearchRecord::partyCode, 2},
    {&TNameSearchRecord::searchKind, 1},         {&TNameSearchRecord::reserved3, 3},
    {&TNameSearchRecord::lastName, 45},          {&TNameSearchRecord::firstName, 20},
    {&TNameSearchRecord::middleName, 20},        {&TNameSearchRecord::suffix, 5},
    {&TNameSearchRecord::birthDate, 10},         {&TNameSearchRecord::reserved2, 2},
    {&TNameSearchRecord::residenceLine1, 30},    {&TNameSearchRecord::residenceLine2, 30},
    {&TNameSearchRecord::residenceZip, 10},      {&TNameSearchRecord::residenceCity, 32},
    {&TNameSearchRecord::residenceState, 2},     {&TNameSearchRecord::residenceUnitType, 5},
    {&TNameSearchRecord::residenceUnit, 5},      {&TNameSearchRecord::mailingLine1, 30},
    {&TNameSearchRecord::mailingLine2, 30},      {&TNameSearchRecord::mailingZip, 10},
    {&TNameSearchRecord::mailingCity, 32},       {&TNameSearchRecord::mailingState, 2},
    {&TNameSearchRecord::mailingUnitType, 5},    {&TNameSearchRecord::mailingUnit, 5},
};

} // namespace

// Walks the width table through member pointers, so a field added to the record is cut only once
// the table lists it too. Widths count UTF-16 units: a middleName of 23 keeps its first 20, while
// shorter texts stay unpadded.
void TNameSearchRecord::CutToWidths()
{
    for (const auto& [field, width] : kNameSearchFields) {
        QString& value = this->*field;
        if (value.size() > width)
            value.truncate(width);
    }
}

int TNameSearchRecord::RecordSize()
{
    int size = 0;
    // The 1 is the length byte before each field: 28 fields with widths summing to 394 give 394 +
    // 28 = 422.
    for (const auto& field : kNameSearchFields)
        size += 1 + field.second;
    return size;
}
