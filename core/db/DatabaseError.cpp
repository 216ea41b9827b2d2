/*
 * Stores the message twice: as UTF-8 for what(), unchanged for Message().
 */
#include "db/DatabaseError.h"

EDatabaseError::EDatabaseError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
{
}
