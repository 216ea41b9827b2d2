/*
 * Shows a window with a status list and buttons that start the index check or regeneration of one
 * table. The work is done by the TIndexMaintenance object it owns: a click goes through Run to one
 * of its methods, and the lines come back through the AddLine hook into the list.
 */
#include "TfrmIndexMaint.h"

#include "TIndexMaintenance.h"
#include "ui/MessageBoxes.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The rules object is made before any widget, and an error it raises for the table leaves this
// constructor, so the creator has to catch it.
TfrmIndexMaint::TfrmIndexMaint(const QString& tablePath, QWidget* parent)
    : QDialog(parent), m_rules(std::make_unique<TIndexMaintenance>(tablePath))
{
    setObjectName(QStringLiteral("TfrmIndexMaint"));
    setWindowTitle(QStringLiteral("Check & Regen Indexes") + QStringLiteral(" - ") + tablePath);
    resize(520, 300);
    auto* layout = new QVBoxLayout(this);
    m_status = new QListWidget(this);
    m_status->setObjectName(QStringLiteral("lbStatus"));
    m_status->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_status);
    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* check = button(QStringLiteral("Check Indexes"), QStringLiteral("cmdCheck"));
    QPushButton* regen = button(QStringLiteral("Regen Indexes"), QStringLiteral("cmdRegen"));
    QPushButton* close = button(QStringLiteral("&Close"), QStringLiteral("cmdClose"));
    layout->addLayout(buttons);
    // Capturing this is sound because the window owns the rules object.
    m_rules->AddLine = [this](const QString& line) { AddLine(line); };
    connect(check, &QPushButton::clicked, this, [this] { Run(&TIndexMaintenance::CheckIndexes); });
    connect(regen, &QPushButton::clicked, this, [this] { Run(&TIndexMaintenance::RegenIndexes); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined where TIndexMaintenance is a complete type, which the unique_ptr needs to delete it.
TfrmIndexMaint::~TfrmIndexMaint() = default;

void TfrmIndexMaint::AddLine(const QString& line)
{
    m_status->addItem(line);
    m_status->scrollToBottom();
}

// Both buttons share this one handler, since an exception must not leave a slot and reach Qt's
// event loop. Lines added before the failure stay in the list.
void TfrmIndexMaint::Run(void (TIndexMaintenance::*step)())
{
    try {
        (m_rules.get()->*step)();
    } catch (const std::exception& error) {
        ShowMessageOk(QString::fromUtf8(error.what()), mtError);
    }
}
