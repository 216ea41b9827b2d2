#pragma once
// The addresses the Help menu opens: the release notes of this version, the remote
// support page and the live chat, and the chat's customer name.

#include <QString>

// The user name as the chat takes it: every run of letters written with its first letter
// in upper case and the rest in lower case, every run of other characters between two
// runs of letters as one "+", no "+" at the end. "  mary  o'BRIEN " -> "Mary+O+Brien".
QString FormatChatName(const QString& userName);

// The release notes of the version text (string 19002: its second blank-separated word is
// <major>.<minor> followed by one more character): the maker's help site's
// "HELP/BRANNIC" + major and minor with two digits each + "_CL.PDF". A part that is no
// number counts as 0.
QString ReleaseNotesUrl(const QString& versionText);

// The remote support page: the format (the setting RemoteSupport, a QString::arg format
// with two places) filled with "supporttest" for the host region "TEST", else "support",
// and "Token=" + the token.
QString RemoteSupportUrl(const QString& format, const QString& region, const QString& token);

// The live chat of the maker's web-chat service for the state "MA", the chat's customer
// name (FormatChatName) and the company code.
QString LiveChatUrl(const QString& chatUserParam, const QString& chatCustomerCode);
