/*
 * Keeps the message as UTF-8 for what() and as QString.
 */
#include "EPrinter.h"

EPrinter::EPrinter(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
