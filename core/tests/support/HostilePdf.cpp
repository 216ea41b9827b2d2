/*
 * Builds a PDF in memory in two passes: first the bodies of all objects as a list, then the file
 * text, noting where each object starts. An object's number is its place in the list plus one, so
 * the order of appending must match the numbers written into the references.
 */
#include "HostilePdf.h"

#include <QString>

namespace {

QByteArray Number(double value)
{
    return QByteArray::number(value, 'f', 2);
}

} // namespace

QByteArray HostilePdf(const QList<HostilePdfPage>& pages)
{
    // Objects: 1 catalogue, 2 page tree, then per page its page object and its content.
    QList<QByteArray> objects;
    QByteArray kids;
    // Each page takes two numbers from 3 on: two pages give page objects 3 and 5, with contents 4
    // and 6.
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    for (int i = 0; i < pages.size(); ++i) {
        const HostilePdfPage& page = pages.at(i);
        const double w = page.points.width();
        const double h = page.points.height();
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(w) + " " + Number(h) + "] /Contents "
                       + QByteArray::number(4 + 2 * i) + " 0 R >>";
        QByteArray content = "0.1 w\n";
        content.reserve(page.strokes * 40);
        for (int s = 0; s < page.strokes; ++s) {
            // The remainders scatter the line ends repeatably: stroke 1 gives x = 0.919 w and y =
            // 0.729 h. The 64-bit product keeps large stroke counts from overflowing int.
            const double x = w * ((qint64(s) * 7919) % 1000) / 1000.0;
            const double y = h * ((qint64(s) * 104729) % 1000) / 1000.0;
            content += Number(x) + " 0 m " + Number(w - x) + " " + Number(y) + " l S\n";
        }
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream";
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // A cross-reference entry must be exactly 20 bytes, hence the ten padded digits and the space
    // before the newline.
    for (const qsizetype offset : offsets)
        pdf += QString::asprintf("%010lld 00000 n \n", static_cast<long long>(offset)).toLatin1();
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}
