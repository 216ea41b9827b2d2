#pragma once
// The deal-file road's XML work over libxml2 and libxslt, with outside input held at
// arm's length: no document may carry a document type declaration (so no entity is ever
// declared, expanded or fetched), nothing is loaded from the network, and a style sheet
// may neither read nor write files nor use the network (a style sheet that tries, or
// that imports another, is refused). Every refusal raises TDealXmlError with its reason.

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

class TDealXmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace dealxml {

// The style sheet (its text and its file's name, for the messages) applied to the
// document; the output document's text.
QByteArray Transform(const QByteArray& document, const QByteArray& styleSheet, const QString& styleSheetName);

// Walks the document: each element's text that is not blank goes to value (element name,
// text without surrounding blanks); each end tag of recordElement calls record.
void Scan(const QByteArray& document, const QString& recordElement,
          const std::function<void(const QString& name, const QString& text)>& value,
          const std::function<void()>& record);

} // namespace dealxml
