/*
 * Keeps a single pending field error: ReportFieldError replaces the holder, and ClearFieldError,
 * ClearError or the destruction of the field releases it. SharedEntryController finds the
 * controller by name under dmPELLOX, so no separate pointer can outlive the module.
 */
#include "TEntryController.h"

#include "data/TdmPELLOX.h"
#include "ui/MessageBoxes.h"

TEntryController::TEntryController(QObject* parent) : QObject(parent) {}

int TEntryController::NormalizeErrorCode(int code)
{
    if (code >= -32768 && code < 0)
        return code + 65536;
    return code;
}

int TEntryController::ExpandYear(int year) const
{
    // With epoch 1950 the century is 1900: 60 gives 1960, while 24 gives 1924, which is before the
    // epoch and so becomes 2024.
    if (year < 0 || year >= 100)
        return year;
    const int century = m_epoch - ((m_epoch % 100) + 100) % 100;
    int full = century + year;
    if (full < m_epoch)
        full += 100;
    return full;
}

void TEntryController::ReportFieldError(QWidget* field, int code)
{
    // Drops the link to the previous holder, whose destruction would otherwise clear the new
    // error.
    disconnect(m_fieldGone);
    m_errorPending = true;
    m_errorCode = NormalizeErrorCode(code);
    m_errorField = field;
    if (field)
        m_fieldGone = connect(field, &QObject::destroyed, this, [this](QObject*) { ClearError(); });
    emit FieldError(field, m_errorCode, m_errorText);
    ShowMessageOk(m_errorText, mtError);
}

void TEntryController::ClearFieldError(QWidget* field)
{
    if (m_errorPending && m_errorField == field)
        ClearError();
}

void TEntryController::ClearError()
{
    // The last code and text stay readable; only the pending state goes.
    disconnect(m_fieldGone);
    m_fieldGone = {};
    m_errorPending = false;
    m_errorField = nullptr;
}

TEntryController* SharedEntryController()
{
    if (!dmPELLOX)
        return nullptr;
    const QString name = QStringLiteral("EntryController");
    auto* controller = dmPELLOX->findChild<TEntryController*>(name, Qt::FindDirectChildrenOnly);
    if (!controller) {
        controller = new TEntryController(dmPELLOX);
        controller->setObjectName(name);
        controller->SetEpoch(2000);
    }
    return controller;
}
