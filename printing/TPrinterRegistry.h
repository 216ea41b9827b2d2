#pragma once
// The older printer sections of MACONFIG.INI, read only: "KELB Registration Printer"
// (purpose 1), "KELB Registration Printer 2" (purpose 2), "KELB Forms Printer" (purpose 3)
// and "KELB Report Printer" (purpose 4). The printer setup falls back on them while no
// printer settings file exists; the forms selection reads DL of the forms section.

#include <QString>

class TPrinterRegistry {
public:
    // Reads the section at once; a value missing or not of its kind gives its default
    // (Name empty, PaperBin 0, Copies 1, CustomerCopy false, DL 0).
    explicit TPrinterRegistry(const QString& sectionName);

    // The section of a printing purpose (1 to 4); empty for any other number.
    static QString SectionOfPurpose(int purpose);

    const QString& SectionName() const { return m_section; }
    const QString& PrinterName() const { return m_name; }
    int PaperBin() const { return m_paperBin; }
    int Copies() const { return m_copies; }
    bool CustomerCopy() const { return m_customerCopy; }
    int DL() const { return m_dl; }

private:
    QString m_section;
    QString m_name;
    int m_paperBin = 0;
    int m_copies = 1;
    bool m_customerCopy = false;
    int m_dl = 0;
};
