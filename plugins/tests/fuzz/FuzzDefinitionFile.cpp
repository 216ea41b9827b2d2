// Fuzz target: any bytes as the definition file MA_<code>.CSV of a plug-in. Whatever the
// bytes, the file is read or refused with EDefinitionError; one that is read has a field
// line for each field and a delimiter only when it says so.

#include "FuzzSupport.h"

#include "DefinitionFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzApplication();
    try {
        const kelbplugin::TDefinition definition =
            kelbplugin::ParseDefinition(FuzzBytes(bytes, size), QStringLiteral("IMPORT/MA_FUZ.CSV"));
        Check(!definition.fields.empty() && definition.skipCount >= 0);
        Check(definition.hasDelimiter || definition.delimiter == 0);
        for (const kelbplugin::TDefinitionField& field : definition.fields)
            Check(field.line >= 2);
    } catch (const kelbplugin::EDefinitionError&) {
        // Refused with the line that is wrong.
    }
    return 0;
}
