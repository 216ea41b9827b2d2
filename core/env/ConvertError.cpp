/*
 * Keeps the message both as UTF-8 for what() and as the original QString.
 */
#include "env/ConvertError.h"

EConvertError::EConvertError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}
